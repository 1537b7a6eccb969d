#pragma once
#include <string>

namespace StandardModule {

// What the manager's notification set-up needs of the local-notifications component on its object. The
// component lives beside the framework and implements this; the manager finds it on its own object.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void Initialize() = 0;
    // A channel of the three-argument form (id, name, description).
    virtual void RegisterChannel(const std::string& id, const std::string& name, const std::string& description) = 0;
    virtual bool AreNotificationsEnabled() const = 0;
    // The come-back and time-of-day reminders; called once the reminder channel is registered.
    virtual void MissYouNotification() = 0;
    virtual void Dispose() = 0;
};

}  // namespace StandardModule
