#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace StandardModule {

// Reminder settings from the remote value "dailyChallengeStr".
struct NotificationInfo {
    bool notificationEnabled = false;
    std::vector<std::string> notifications;

    // None (and a warning) for a text that is not such an object.
    static std::optional<NotificationInfo> Parse(const std::string& dailyChallengeStr);
};

// One local reminder as the daily challenge asks for it.
struct DailyReminder {
    int delaySeconds = 0;
    std::string title, message, notificationType, channelId;
    bool foreground = false;
};

// Where the daily challenge hands its reminder: the local notifications. Until they can schedule, the
// default hand-off writes the request to the log.
class DailyChallengeReminders {
public:
    virtual ~DailyChallengeReminders() = default;
    virtual void CancelNotification(const std::string& notificationType);
    virtual void ScheduleNotification(const DailyReminder& reminder);
};

}  // namespace StandardModule
