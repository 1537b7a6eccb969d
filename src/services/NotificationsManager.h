#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace services {

// The platform's local notifications as the push set-up needs them: initialising, registering a
// channel, and whether the player allows notifications.
class NotificationsManager {
public:
    virtual ~NotificationsManager() = default;
    virtual void Initialize() = 0;
    virtual void RegisterChannel(const std::string& id, const std::string& name, const std::string& description) = 0;
    virtual bool AreNotificationsEnabled() const = 0;
};

// This machine's side: a desktop allows notifications; channels are kept by id (registering one twice
// keeps one). Scheduling reminders belongs to the local notifications themselves.
class DesktopNotificationsManager : public NotificationsManager {
public:
    void Initialize() override;
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description) override;
    bool AreNotificationsEnabled() const override { return true; }
    std::vector<std::string> channels() const;

private:
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::vector<std::string> channels_;
};

}  // namespace services
