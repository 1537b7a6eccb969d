/*
 * Schedules the game's reminders and passes arriving notifications on to listeners. Initialize
 * creates the platform and must run first. ScheduleNotification stores each id under its
 * notification type, so that a later run can cancel by type, and MissYouNotification uses this to
 * renew the reminders. Update hands the platform the trusted time at intervals; what arrives while
 * the game is in front comes back through OnNotificationReceived. Dispose drops the platform,
 * after which Initialize can run again.
 */
#include "notifications/NotificationsManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/ManagerAccess.h"
#include "framework/TrustedClock.h"
#include "persistence/StoredValueHandler.h"
#include "services/UtcTicks.h"

namespace StandardModule {
namespace {

const std::string kTag = NotificationsManager::DEBUG_LOG_TAG;
constexpr const char* kNeedInitialize = "need to call initialize first.";
constexpr double kDay = 86'400;

void Log(const std::string& text) { engine::Debug::Log(kTag + text); }
void LogError(const std::string& text) { engine::Debug::LogError(kTag + text); }

}  // namespace

void NotificationsManager::Initialize() {
    if (isInitialized) {
        Log("NotificationsManager already initialized.");
        return;
    }
    // Set before the default channel is registered, because RegisterChannel does nothing but log
    // an error while this is false.
    isInitialized = true;
    Platform = std::make_unique<DesktopNotificationsPlatform>(services::NotificationSchedule::InDataFolder(),
                                                              services::DesktopNotifier::Instance());
    GameNotificationChannel channel(DEFAULT_CHANNEL_NAME, DEFAULT_CHANNEL_NAME, "Default Channel for all alerts");
    RegisterChannel(std::vector<GameNotificationChannel>{channel});
    Platform->DefaultChannelId = DEFAULT_CHANNEL_NAME;
    // The reminders are scheduled by the set-up once their own channel is registered (MissYouNotification).
    receivedListener =
        Platform->NotificationReceived.AddListener([this](IGameNotification& n) { OnNotificationReceived(n); });
    Log("initialized");
}

void NotificationsManager::RegisterChannel(const std::vector<GameNotificationChannel>& channels) {
    if (!isInitialized) {
        LogError(kNeedInitialize);
        return;
    }
    for (const auto& channel : channels) {
        if (Platform) Platform->RegisterChannel(channel);
        Log("registered channel : " + channel.Name);
    }
}

// The result depends on Platform alone; a missing Initialize is just logged. asError chooses
// between error and plain log.
bool NotificationsManager::Ready(bool asError, const char* unsupported) {
    if (!isInitialized) asError ? LogError(kNeedInitialize) : Log(kNeedInitialize);
    if (!Platform) {
        asError ? LogError(unsupported) : Log(unsupported);
        return false;
    }
    return true;
}

std::unique_ptr<IGameNotification> NotificationsManager::CreateNotification() {
    if (!isInitialized) LogError(kNeedInitialize);
    return Platform ? Platform->CreateNotification() : nullptr;
}

void NotificationsManager::ScheduleNotification(double seconds, const std::string& title, const std::string& message,
                                                const std::string& notificationType, const std::string& channelID,
                                                bool) {
    if (!Ready(true, "Platform is not supported")) return;
    auto notification = CreateNotification();
    if (!notification) {
        LogError("Notification is empty.");
        return;
    }
    notification->Title = title.empty() ? engine::Application::productName() : title;
    notification->Body = message;
    notification->Group = channelID.empty() ? DEFAULT_CHANNEL_NAME : channelID;
    // An absolute instant of trusted time: a change of the local clock does not move it.
    notification->DeliveryTime = TrustedClock::GetUtcNow() + std::chrono::duration_cast<services::UtcTicks::Duration>(
                                                                 std::chrono::duration<double>(seconds));
    notification->LargeIcon = notificationIconLarge;
    notification->SmallIcon = notificationIconSmall;
    notification->NotificationIconColor = androidNotificationIconColor;
    // Must come before Id is read below, because the platform fills it in here.
    Platform->ScheduleNotification(*notification);
    Log("Notification scheduled: " + notification->Title + " - " + notification->Body + " - " +
        services::UtcTicks::ToIso8601(*notification->DeliveryTime));
    // The new id overwrites the one stored for this type, and the earlier notification can then no
    // longer be cancelled by type. To replace it, cancel first, as ScheduleTimeOfDay does.
    if (notification->Id) StoredValueHandler::Instance().SetCustomSavedValue(notificationType, *notification->Id);
}

void NotificationsManager::CancelNotification(const std::string& notificationType) {
    if (!Ready(false, "Platform is not supported")) return;
    const int32_t id = StoredValueHandler::Instance().GetCustomSavedValue(notificationType);
    // -1 is taken as "no id stored", which is normal before a type is first scheduled.
    if (id == -1) {
        Log("No notification id found for notification type : " + notificationType);
        return;
    }
    CancelNotification(id);
}

void NotificationsManager::CancelNotification(int32_t notificationId) {
    if (Ready(true, "Platform is not supported")) Platform->CancelNotification(notificationId);
}

void NotificationsManager::DismissNotification(int32_t notificationId) {
    if (Ready(true, "Platform is not supported")) Platform->DismissNotification(notificationId);
}

void NotificationsManager::CancelAllNotifications() {
    if (Ready(true, "Platform is not supported")) Platform->CancelAllScheduledNotifications();
}

void NotificationsManager::DismissAllNotifications() {
    if (Ready(false, "Platform is not supported")) Platform->DismissAllDisplayedNotifications();
}

bool NotificationsManager::NotificationsAllowed() {
    // Without a stored choice, notifications are allowed.
    return engine::PlayerPrefs::GetInt(KEY_NOTIFICATIONS_ALLOWED, 1) != 0;
}

void NotificationsManager::SetNotificationsAllowed(bool allowed) {
    engine::PlayerPrefs::SetInt(KEY_NOTIFICATIONS_ALLOWED, allowed ? 1 : 0);
}

void NotificationsManager::OnNotificationReceived(IGameNotification& notification) {
    Log(" got notification : " + notification.Title);  // two blanks after the colon, as the log always had
    // Listeners run before the dismissal, so the notification is still on display while they
    // handle it.
    LocalNotificationDelivered.Invoke(notification);
    if (notification.Id) DismissNotification(*notification.Id);
}

// texts must not be empty: its last entry becomes the message and is then removed, so no entry
// serves two reminders.
void NotificationsManager::ScheduleReminder(double seconds, std::vector<std::string>& texts, const std::string& type) {
    ScheduleNotification(seconds, engine::Application::productName(), texts.back(), type, REMINDER_CHANNEL);
    texts.pop_back();
}

bool NotificationsManager::ScheduleTimeOfDay(const std::string& type, double at, double nextDayAt, double now,
                                             std::vector<std::string>& texts) {
    CancelNotification(type);
    // Take at = 63,000 (17:30) and nextDayAt = 57,600 (16:00). At 17:00 now is 61,200 and the
    // delay is 1,800 s. At 18:00 now is 64,800 and the delay is 57,600 + 86,400 - 64,800 = 79,200
    // s, or 22 hours, which is 16:00 the next day. At exactly 17:30 the next day is chosen too.
    if (now < at) {
        ScheduleReminder(at - now, texts, type);
        return true;
    }
    ScheduleReminder(nextDayAt + kDay - now, texts, type);
    return false;
}

void NotificationsManager::MissYouNotification() {
    if (!AreNotificationsEnabled()) {
        // The player said no: what an earlier run scheduled must not arrive either.
        if (Platform) CancelAllNotifications();
        return;
    }
    const auto* manager = ManagerAccess::Current();
    const ManagerAccess::ReminderValues values = manager ? manager->Reminders() : ManagerAccess::ReminderValues{};
    // An exception is logged and goes no further; reminders scheduled before it stay scheduled.
    try {
        // The texts in a random order, used from the back.
        std::vector<std::string> texts = values.tips;
        std::shuffle(texts.begin(), texts.end(), std::mt19937(std::random_device{}()));
        std::reverse(texts.begin(), texts.end());
        CancelNotification("MISSYOU_NOTIFICATION_ID");
        // Reminder i falls i whole days after this call. Each uses up one text: five texts fill
        // days 1 to 5 and the method then ends, so the time-of-day reminders below get a turn only
        // with more than nine.
        for (int i = 1; i <= 9; ++i) {
            if (texts.empty()) return;
            const std::string type = "MISSYOU_NOTIFICATION_ID_" + std::to_string(i);
            CancelNotification(type);
            ScheduleReminder(i * kDay, texts, type);
        }
        const auto sinceEpoch = TrustedClock::GetUtcNow().time_since_epoch();
        // Seconds since midnight in UTC, not local time, so the times below are UTC as well. For
        // example, 129,600 s since the epoch leave 43,200, which is noon.
        const double now = std::fmod(std::chrono::duration<double>(sinceEpoch).count(), kDay);
        const auto hours = [](double h, double m) { return h * 3600 + m * 60; };
        // A false result ends the method, so once this reminder has gone to the next day the
        // evening and lunch ones are left as they are. One that is switched off is passed over
        // without ending it.
        if (values.showNightNotifs && !texts.empty() &&
            !ScheduleTimeOfDay("NIGHT_NOTIFICATION_ID", hours(17, 30), hours(16, 0), now, texts))
            return;
        if (values.showEveningNotifs && !texts.empty() &&
            !ScheduleTimeOfDay("EVENING_NOTIFICATION_ID", hours(20, 30), hours(20, 30), now, texts))
            return;
        if (values.showLunchNotifs && !texts.empty())
            ScheduleTimeOfDay("LUNCH_NOTIFICATION_ID", hours(12, 30), hours(12, 30), now, texts);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("error setting up notifications: ") + e.what());
    }
}

void NotificationsManager::Dispose() {
    if (!isInitialized || !Platform) return;
    // The listener captures this and must not outlive it; -1 marks that none is registered.
    if (receivedListener >= 0) Platform->NotificationReceived.RemoveListener(receivedListener);
    receivedListener = -1;
    Platform.reset();
    isInitialized = false;
}

void NotificationsManager::Update() {
    if (!Platform) return;
    const double now = engine::Time::realtimeSinceStartup();
    // nextDeliveryCheck starts at 0, so the first Update with a platform checks at once. With an
    // interval of 10, a check at 25 s puts the next at 35 s or later.
    if (now < nextDeliveryCheck) return;
    nextDeliveryCheck = now + deliveryCheckSeconds;
    const bool inFront = engine::Application::isFocused() && !engine::Application::isPaused();
    // Must precede Deliver, which raises the received event only when the platform was told the
    // game is in front.
    inFront ? Platform->OnForeground() : Platform->OnBackground();
    Platform->Deliver(TrustedClock::GetUtcNowTicks());
}

}  // namespace StandardModule
