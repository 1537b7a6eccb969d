/*
 * Keeps one process-wide manager pointer; release and acquire let a reader on another thread see
 * what was written before Register.
 */
#include "framework/AdvertisingAccess.h"

#include <atomic>

namespace StandardModule {
namespace {
std::atomic<AdvertisingAccess*> current{nullptr};
}

AdvertisingAccess* AdvertisingAccess::Current() { return current.load(std::memory_order_acquire); }

void AdvertisingAccess::Register(AdvertisingAccess* manager) { current.store(manager, std::memory_order_release); }

void AdvertisingAccess::Unregister(AdvertisingAccess* manager) {
    AdvertisingAccess* expected = manager;
    // Clears the pointer only if this manager still holds it, so a late Unregister cannot remove a
    // successor.
    current.compare_exchange_strong(expected, nullptr);
}

}  // namespace StandardModule
