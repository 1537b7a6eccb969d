#pragma once
#include <memory>
#include <mutex>

namespace services {

// The one instance of a service interface the game talks to: the one set last (tests, another backend),
// else a Default made on first use. Safe from any thread.
template <class Interface, class Default>
class ServiceInstance {
public:
    static std::shared_ptr<Interface> Get() {
        std::lock_guard lock(mutex());
        if (!slot()) slot() = std::make_shared<Default>();
        return slot();
    }
    static void Set(std::shared_ptr<Interface> service) {
        std::lock_guard lock(mutex());
        slot() = std::move(service);
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::shared_ptr<Interface>& slot() {
        static std::shared_ptr<Interface> s;
        return s;
    }
};

}  // namespace services
