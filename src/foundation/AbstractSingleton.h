#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace StandardModule {

// Base of plain (non-scene) objects that exist once and are created on first use:
//   class HintController : public AbstractSingleton<HintController> { ... void init() override; };
//   HintController::Instance()->...
// Safe from any thread. T needs a parameterless constructor reachable from this base (public, or
// private with `friend class AbstractSingleton<T>`). The instance lives until the program ends.
template <class T>
class AbstractSingleton {
public:
    static T* Instance() {
        if (T* ready = instance.load(std::memory_order_acquire)) return ready;
        std::lock_guard lock(instanceLock);
        if (T* ready = instance.load(std::memory_order_relaxed)) return ready;
        // init() of the instance being made may itself ask for Instance: it gets the object under construction.
        if (creating) return creating;
        std::unique_ptr<T> made(new T());
        creating = made.get();
        struct Done {
            ~Done() { creating = nullptr; }
        } done;
        // Published only once init has finished, so no other thread ever sees a half-made instance;
        // if construction or init throws, nothing is kept and the next call tries again.
        static_cast<AbstractSingleton*>(made.get())->init();
        instance.store(made.release(), std::memory_order_release);
        return instance.load(std::memory_order_relaxed);
    }

    AbstractSingleton(const AbstractSingleton&) = delete;
    AbstractSingleton& operator=(const AbstractSingleton&) = delete;
    virtual ~AbstractSingleton() = default;

protected:
    AbstractSingleton() = default;
    virtual void init() {}

private:
    inline static std::atomic<T*> instance{nullptr};
    inline static std::recursive_mutex instanceLock;
    inline static T* creating = nullptr;  // guarded by instanceLock
};

}  // namespace StandardModule
