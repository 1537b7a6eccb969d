/*
 * Holds the registered manager in one atomic pointer; the release store pairs with the acquire
 * load, so another thread sees what was written before registration.
 */
#include "framework/ManagerAccess.h"

#include <atomic>

namespace StandardModule {
namespace {
std::atomic<ManagerAccess*> current{nullptr};
}

ManagerAccess* ManagerAccess::Current() { return current.load(std::memory_order_acquire); }

void ManagerAccess::Register(ManagerAccess* manager) { current.store(manager, std::memory_order_release); }

// Clears the pointer only while it still names this manager, so a late destruction cannot
// unregister a successor.
void ManagerAccess::Unregister(ManagerAccess* manager) {
    ManagerAccess* expected = manager;
    current.compare_exchange_strong(expected, nullptr);
}

}  // namespace StandardModule
