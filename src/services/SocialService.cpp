/*
 * Answers social SDK calls locally by logging them and keeping one process-wide initialised flag.
 */
#include "services/SocialService.h"

#include <atomic>

#include "engine/base/Debug.h"

namespace services {

namespace {
std::atomic<bool> initialized{false};
}

bool SocialService::IsInitialized() { return initialized.load(); }

void SocialService::Init(std::function<void()> initCallback, std::function<void(bool)>) {
    engine::Debug::Log("[SocialService] Init: no social service on this device.");
    // Set before the callback runs, so a callback that asks IsInitialized() gets true.
    initialized.store(true);
    if (initCallback) initCallback();
}

void SocialService::ActivateApp() { engine::Debug::Log("[SocialService] ActivateApp"); }

}  // namespace services
