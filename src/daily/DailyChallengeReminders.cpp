/*
 * Reads the reminder settings from JSON and provides the default hand-off, which logs cancel and
 * schedule requests. Only a root that is not an object makes Parse fail; malformed text ends there
 * too, since parsing runs without exceptions.
 */
#include "daily/DailyChallengeReminders.h"

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace StandardModule {

std::optional<NotificationInfo> NotificationInfo::Parse(const std::string& dailyChallengeStr) {
    const nlohmann::json j = nlohmann::json::parse(dailyChallengeStr, nullptr, false);
    if (!j.is_object()) {
        engine::Debug::LogWarning(
            "[DailyChallengeController] dailyChallengeStr is not a JSON object; reminders stay off.");
        return std::nullopt;
    }
    NotificationInfo info;
    // A value of another type, such as the text "true", leaves reminders disabled.
    if (auto it = j.find("notificationEnabled"); it != j.end() && it->is_boolean())
        info.notificationEnabled = it->get<bool>();
    // Elements that are not text are skipped. The list may end up empty, and the controller then
    // schedules no reminder.
    if (auto it = j.find("notifications"); it != j.end() && it->is_array())
        for (const auto& text : *it)
            if (text.is_string()) info.notifications.push_back(text.get<std::string>());
    return info;
}

void DailyChallengeReminders::CancelNotification(const std::string& notificationType) {
    engine::Debug::Log("[DailyChallengeController] Local notifications: cancel \"" + notificationType + "\".");
}

void DailyChallengeReminders::ScheduleNotification(const DailyReminder& r) {
    engine::Debug::Log("[DailyChallengeController] Local notifications: schedule \"" + r.notificationType + "\" in " +
                       std::to_string(r.delaySeconds) + " s: " + r.title + " - " + r.message);
}

}  // namespace StandardModule
