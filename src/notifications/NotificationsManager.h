#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "framework/LocalNotifications.h"
#include "notifications/DesktopNotificationsPlatform.h"
#include "notifications/GameNotificationChannel.h"

namespace StandardModule {

// Local notifications: the channels, the reminders scheduled on every start (nine come-back reminders
// and up to three at times of day) and the identifier kept per notification type, so that scheduling a
// type again replaces its earlier notification. Lives on the framework manager's object, which starts it
// after start-up; while the game runs it also delivers what falls due.
class NotificationsManager : public engine::Component, public LocalNotifications {
public:
    static constexpr const char* DEBUG_LOG_TAG = "Mosk Notifications : ";
    static constexpr const char* DEFAULT_CHANNEL_NAME = "All Alerts";
    static constexpr const char* REMINDER_CHANNEL = "Reminder Notification";
    static constexpr const char* notificationIconSmall = "icon_0";
    static constexpr const char* notificationIconLarge = "icon_1";
    // The player's choice in Settings (1 allows, 0 forbids); the desktop's service has no such switch.
    static constexpr const char* KEY_NOTIFICATIONS_ALLOWED = "notificationsAllowed";

    bool isInitialized = false;
    std::unique_ptr<DesktopNotificationsPlatform> Platform;
    engine::Event<IGameNotification&> LocalNotificationDelivered;
    engine::Color androidNotificationIconColor{1, 1, 1, 1};
    double deliveryCheckSeconds = 10;  // how often the running game looks for due notifications

    void Initialize() override;
    void RegisterChannel(const std::vector<GameNotificationChannel>& channels);
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description) override {
        RegisterChannel(std::vector<GameNotificationChannel>{{id, name, description}});
    }
    std::unique_ptr<IGameNotification> CreateNotification();
    void ScheduleNotification(double seconds, const std::string& title, const std::string& message,
                              const std::string& notificationType, const std::string& channelID = {},
                              bool ShowInForeground = false);
    void CancelNotification(const std::string& notificationType);
    void CancelNotification(int32_t notificationId);
    void DismissNotification(int32_t notificationId);
    void CancelAllNotifications();
    void DismissAllNotifications();
    bool AreNotificationsEnabled() const override { return NotificationsAllowed(); }
    static bool NotificationsAllowed();
    static void SetNotificationsAllowed(bool allowed);
    void MissYouNotification() override;
    void Dispose() override;

protected:
    void Update() override;
    void OnDestroy() override { Dispose(); }

private:
    bool Ready(bool asError, const char* unsupported);
    void OnNotificationReceived(IGameNotification& notification);
    // Schedules the next text at a time of day (seconds since midnight); false when it went to the next
    // day (no later reminder that day).
    bool ScheduleTimeOfDay(const std::string& type, double at, double nextDayAt, double now,
                           std::vector<std::string>& texts);
    void ScheduleReminder(double seconds, std::vector<std::string>& texts, const std::string& type);

    int receivedListener = -1;
    double nextDeliveryCheck = 0;
};

}  // namespace StandardModule
