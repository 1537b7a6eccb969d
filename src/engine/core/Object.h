#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Shared between an object and every ObjectRef to it; cleared when the object is really destroyed,
// so a handle can tell a live object from freed memory. Atomic because single-instance accessors may
// look at a handle from another thread (the object itself is still only touched on the main thread).
struct ObjectLiveness {
    std::atomic<bool> alive{true};
};

// Base of GameObject and Component: identity and the liveness token that ObjectRef watches.
class Object {
public:
    Object() : liveness_(std::make_shared<ObjectLiveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { liveness_->alive.store(false, std::memory_order_release); }

    const std::shared_ptr<ObjectLiveness>& liveness() const { return liveness_; }
    // True from Destroy() until the object is freed at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    bool destroyPending_ = false;

private:
    friend class ObjectRegistry;
    std::shared_ptr<ObjectLiveness> liveness_;
};

// Destruction is deferred to the end of the current frame (or of the frame in which `delaySeconds` of
// game time have passed). Destroying a GameObject destroys its children with it; the hooks OnDisable and
// OnDestroy run then, and every ObjectRef to them reads null afterwards. Null is ignored.
void Destroy(GameObject* object, double delaySeconds = 0);
void Destroy(Component* component, double delaySeconds = 0);

// Moves a root object (and its children) to the scene that survives scene loads. A non-root object is
// refused with a warning, as only whole trees can move.
void DontDestroyOnLoad(GameObject* object);
void DontDestroyOnLoad(Component* component);  // its game object

namespace detail {
// Every component of the loaded scenes, in creation order (null slots are being removed).
const std::vector<Component*>& LoadedComponents();
bool IsActiveInLoadedScene(const Component* component, bool includeInactive);
}  // namespace detail

// First component of type T in the loaded scenes (active objects only unless includeInactive).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : detail::LoadedComponents()) {
        if (!c || !detail::IsActiveInLoadedScene(c, includeInactive)) continue;
        if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (Component* c : detail::LoadedComponents()) {
        if (!c || !detail::IsActiveInLoadedScene(c, includeInactive)) continue;
        if (T* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
}

}  // namespace engine
