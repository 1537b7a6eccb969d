#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "daily/CalendarDate.h"
#include "daily/CalendarIOManager.h"
#include "daily/DailyChallengeReminders.h"
#include "daily/DailyChallengeUserInfo.h"
#include "daily/IDailyChallengeCallbacks.h"
#include "foundation/AbstractSingleton.h"
#include "services/UtcTicks.h"

namespace StandardModule {

// Decides when a new daily challenge is offered (24 hours after the last offer), keeps each date's progress
// under its key, records completions and asks for a reminder the next day. It knows nothing of the puzzle:
// the game answers through IDailyChallengeCallbacks.
class DailyChallengeController : public AbstractSingleton<DailyChallengeController> {
public:
    using TimePoint = services::UtcTicks::TimePoint;
    static constexpr const char* DAILY_CHALLENGE_NOTIFICATION_TYPE = "DailyChallengeNotification";
    static constexpr const char* KEY_DEBUG_USE_SYSTEM_TIME = "Debug_UseSystemTime";

    bool isDailyChallengeInit = false;
    std::optional<DailyChallengeUserInfo> userInfo;
    IDailyChallengeCallbacks* callbacks = nullptr;
    std::optional<NotificationInfo> notificationInfo;
    TimePoint currentDailyChallengeDate{};
    // The game's debug mode: the system-clock switch and the last-shown moment's accessors work only there.
    bool debugMode = false;
    // Where reminders go (the local notifications); never null.
    std::shared_ptr<DailyChallengeReminders> reminders = std::make_shared<DailyChallengeReminders>();

    DailyChallengeController() = default;

    void Init(const std::string& dailyChallengeStr, IDailyChallengeCallbacks* callbacks);
    void CheckForTodaysDailyChallenge();
    std::string GetCurrentDailyChallengeKey() const;
    std::string GetSavedChallenge(const std::string& date);
    void SaveCurrentDailyChallengeProgress(const std::string& currentDailyChallengeProgressJson);
    void OnDailyChallengeCompleted();
    void OnNewDateSelected(int year, int month, int day);
    void OnPlayClicked();
    void OnCheckClicked();
    void OnCloseClicked();
    void ScheduleNotificationForNextDay();
    void ParseStringForSettingNotifications(const std::string& dailyChallengeStr);
    void PutWinCalendarGame();
    int64_t GetLastShownDailyChallengeTicks() const;
    void UpdateLastShownDailyChallengeTicks(int64_t ticks);

    // The controller's "now": the game clock, or the device's local clock in debug mode with
    // "Debug_UseSystemTime" set to 1.
    TimePoint Now() const;
    CalendarDate Today() const { return CalendarDate::Of(Now()); }

private:
    void StoreUserInfo();
    CalendarIOManager ioManager_;
};

}  // namespace StandardModule
