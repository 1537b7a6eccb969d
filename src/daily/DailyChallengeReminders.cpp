#include "daily/DailyChallengeReminders.h"

#include "engine/core/GameObject.h"
#include "notifications/NotificationsManager.h"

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
    if (auto it = j.find("notificationEnabled"); it != j.end() && it->is_boolean())
        info.notificationEnabled = it->get<bool>();
    if (auto it = j.find("notifications"); it != j.end() && it->is_array())
        for (const auto& text : *it)
            if (text.is_string()) info.notifications.push_back(text.get<std::string>());
    return info;
}

namespace {

// The local notifications of this run, when the start-up scene made them.
NotificationsManager* Notifications() { return engine::FindObjectOfType<NotificationsManager>(); }

}  // namespace

void DailyChallengeReminders::CancelNotification(const std::string& notificationType) {
    if (NotificationsManager* n = Notifications()) {
        n->CancelNotification(notificationType);
        return;
    }
    engine::Debug::Log("[DailyChallengeController] No local notifications to cancel \"" + notificationType + "\" in.");
}

void DailyChallengeReminders::ScheduleNotification(const DailyReminder& r) {
    if (NotificationsManager* n = Notifications()) {
        n->ScheduleNotification(r.delaySeconds, r.title, r.message, r.notificationType, r.channelId, r.foreground);
        return;
    }
    engine::Debug::Log("[DailyChallengeController] No local notifications for the reminder \"" + r.notificationType +
                       "\" in " + std::to_string(r.delaySeconds) + " s: " + r.title + " - " + r.message);
}

}  // namespace StandardModule
