#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Weak handle to a GameObject or Component. Reads as null once the object has been destroyed, so a
// reference kept across frames can never dangle. Main thread only, like the objects themselves.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* object) : object_(object) {
        if (object_) liveness_ = object_->liveness();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const ObjectRef<U>& other) : ObjectRef(static_cast<T*>(other.get())) {}

    T* get() const { return liveness_ && liveness_->alive.load(std::memory_order_acquire) ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void Reset() {
        object_ = nullptr;
        liveness_.reset();
    }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ObjectRef& a, const T* b) { return a.get() == b; }

private:
    T* object_ = nullptr;
    std::shared_ptr<ObjectLiveness> liveness_;
};

}  // namespace engine
