/*
 * Holds the desktop's notification state under one mutex: repeated Initialize calls do nothing,
 * and channel ids stay in order of first registration.
 */
#include "services/NotificationsManager.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace services {

void DesktopNotificationsManager::Initialize() {
    std::lock_guard lock(mutex_);
    if (initialized_) return;
    initialized_ = true;
    engine::Debug::Log("[Notifications] Local notifications ready.");
}

void DesktopNotificationsManager::RegisterChannel(const std::string& id, const std::string& name,
                                                  const std::string& description) {
    std::lock_guard lock(mutex_);
    // A known id returns before the log, so a different name or description given later is
    // ignored.
    if (std::find(channels_.begin(), channels_.end(), id) != channels_.end()) return;
    channels_.push_back(id);
    engine::Debug::Log("[Notifications] Channel \"" + id + "\" registered: " + name + " (" + description + ")");
}

std::vector<std::string> DesktopNotificationsManager::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

}  // namespace services
