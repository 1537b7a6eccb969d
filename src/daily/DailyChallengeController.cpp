/*
 * Runs the daily challenge: restores the player's record, decides whether a new challenge is due,
 * and tells the game through its callbacks. Init comes first, since checking, saving and
 * completing do nothing without its flag and record. currentDailyChallengeDate selects the key
 * that progress is read and saved under; both the daily check and a date selection set it. The
 * calendar mark for a win uses a different date, the one held in GameSettings.
 */
#include "daily/DailyChallengeController.h"

#include <chrono>
#include <ctime>
#include <random>

#include "daily/DailyChallengeKey.h"
#include "daily/DailyChallengeSaveInfoHandler.h"
#include "daily/GameSettings.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/GameClock.h"

namespace StandardModule {
namespace {

constexpr const char* kNotInit = "Daily challenge is not init.";

// Shifts the device's time by the local UTC offset, so that CalendarDate::Of, which splits a time
// point without any time zone, yields the local date. At two hours east, 23:30 on 4 March becomes
// 01:30 on 5 March.
services::UtcTicks::TimePoint LocalNow() {
    const auto now = services::UtcTicks::DeviceNow();
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(now));
    std::tm local{};
    localtime_r(&seconds, &local);
    return now + std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace

DailyChallengeController::TimePoint DailyChallengeController::Now() const {
    if (debugMode && engine::PlayerPrefs::GetInt(KEY_DEBUG_USE_SYSTEM_TIME, 0) == 1) return LocalNow();
    return GameClock::Now();
}

void DailyChallengeController::StoreUserInfo() {
    if (userInfo) DailyChallengeSaveInfoHandler::Save(*userInfo);
}

void DailyChallengeController::Init(const std::string& dailyChallengeStr, IDailyChallengeCallbacks* game) {
    callbacks = game;
    userInfo = DailyChallengeSaveInfoHandler::Load();
    if (!userInfo) {
        userInfo = DailyChallengeUserInfo{};
        StoreUserInfo();
    }
    // The flag, the record and the reminder settings must be in place before the check at the end,
    // which returns early without the first two and may schedule a reminder from the third.
    isDailyChallengeInit = true;
    // Cleared so that an empty string leaves reminders off instead of keeping the settings of an
    // earlier Init.
    notificationInfo.reset();
    if (!dailyChallengeStr.empty()) ParseStringForSettingNotifications(dailyChallengeStr);
    CheckForTodaysDailyChallenge();
}

void DailyChallengeController::ParseStringForSettingNotifications(const std::string& dailyChallengeStr) {
    notificationInfo = NotificationInfo::Parse(dailyChallengeStr);
}

// The first run and a gap of at least one whole day both make a new offer. Within the day, an
// unsolved challenge is shown again and a solved one is not. Last shown at 10:00 on Monday, a
// check at 09:00 on Tuesday counts 0 days and one at 11:00 counts 1.
void DailyChallengeController::CheckForTodaysDailyChallenge() {
    if (!isDailyChallengeInit || !userInfo) return;
    currentDailyChallengeDate = Now();
    const int64_t nowTicks = services::UtcTicks::FromTimePoint(currentDailyChallengeDate);
    // Zero stands for never shown; the progress map starts empty along with the first offer.
    if (userInfo->lastShownDailyChallengeTicks == 0) {
        userInfo->lastShownDailyChallengeTicks = nowTicks;
        userInfo->savedDailyChallenges.emplace();
    } else {
        // Whole days, truncated toward zero: a clock that went back gives 0 or less.
        const int64_t days = (nowTicks - userInfo->lastShownDailyChallengeTicks) / services::UtcTicks::kPerDay;
        if (days < 1) {
            // A nonzero completion moment means the current offer is solved, so the game is not
            // called until the next one.
            if (userInfo->lastCompletedDailyChallengeTicks != 0) return;
            const std::string progress = GetSavedChallenge(GetCurrentDailyChallengeKey());
            if (callbacks) callbacks->ShowDailyChallenge(progress.empty(), progress);
            return;
        }
        userInfo->lastShownDailyChallengeTicks = nowTicks;
        // The completion belonged to the previous offer; left in place, it would keep later checks
        // from showing the new one again.
        userInfo->lastCompletedDailyChallengeTicks = 0;
    }
    // Stored before the game is told, so the offer is already counted when the callback runs.
    StoreUserInfo();
    if (callbacks) callbacks->ShowDailyChallenge(true, "");
    ScheduleNotificationForNextDay();
}

std::string DailyChallengeController::GetCurrentDailyChallengeKey() const {
    return DailyChallengeKey::For(CalendarDate::Of(currentDailyChallengeDate));
}

// Not const, because a record without a progress map gets an empty one here, in memory only. A
// date with no progress gives empty text.
std::string DailyChallengeController::GetSavedChallenge(const std::string& date) {
    if (!userInfo) return "";
    if (!userInfo->savedDailyChallenges) {
        userInfo->savedDailyChallenges.emplace();
        return "";
    }
    auto it = userInfo->savedDailyChallenges->find(date);
    return it == userInfo->savedDailyChallenges->end() ? "" : it->second;
}

void DailyChallengeController::SaveCurrentDailyChallengeProgress(const std::string& json) {
    // Empty text is ignored, so it cannot overwrite progress already saved for the date.
    if (json.empty()) return;
    if (!isDailyChallengeInit || !userInfo) {
        engine::Debug::Log(kNotInit);
        return;
    }
    if (!userInfo->savedDailyChallenges) userInfo->savedDailyChallenges.emplace();
    (*userInfo->savedDailyChallenges)[GetCurrentDailyChallengeKey()] = json;
    StoreUserInfo();
    if (callbacks) callbacks->DailyChallengeProgressUpdated(json);
}

void DailyChallengeController::OnDailyChallengeCompleted() {
    if (!isDailyChallengeInit || !userInfo) {
        engine::Debug::Log(kNotInit);
        return;
    }
    // The moment of completion, not the date being played; CheckForTodaysDailyChallenge only asks
    // whether it is nonzero.
    userInfo->lastCompletedDailyChallengeTicks = services::UtcTicks::FromTimePoint(Now());
    StoreUserInfo();
    PutWinCalendarGame();
}

void DailyChallengeController::PutWinCalendarGame() {
    GameSettings& settings = GameSettings::Instance();
    const auto date =
        CalendarDate::Make(settings.calendarGameYear, settings.calendarGameMonth, settings.calendarGameDay);
    if (!date) {
        engine::Debug::LogWarning("[DailyChallengeController] No date chosen for play: no day is marked solved.");
        return;
    }
    CalendarIOManager::MonthRanking ranking = ioManager_.LoadMonthRanking(date->month, date->year);
    // Make has limited the day to 1 to 31, so the index fits the array. The reference makes the
    // assignment below change the ranking that is then saved.
    int& day = ranking[static_cast<size_t>(date->day - 1)];
    // A day solved before leaves calendarGameJustSolved untouched; the flag is raised only when
    // the mark changes from 0.
    if (day != 0) return;
    day = 1;
    ioManager_.SaveMonthRanking(date->month, date->year, ranking);
    settings.calendarGameJustSolved = true;
}

void DailyChallengeController::OnNewDateSelected(int year, int month, int day) {
    const auto date = CalendarDate::Make(year, month, day);
    if (!date) {
        engine::Debug::LogWarning("[DailyChallengeController] Not a date: " + std::to_string(year) + "-" +
                                  std::to_string(month) + "-" + std::to_string(day));
        return;
    }
    // From here progress is read and saved under the selected date, until the next daily check
    // sets the current moment again. The record's last-shown moment is not changed.
    currentDailyChallengeDate = date->Midnight();
    if (callbacks) callbacks->ShowDailyChallenge(false, GetSavedChallenge(GetCurrentDailyChallengeKey()));
}

void DailyChallengeController::OnPlayClicked() {
    if (callbacks) callbacks->OnPlayClicked();
}
void DailyChallengeController::OnCheckClicked() {
    if (callbacks) callbacks->OnCheckClicked();
}
void DailyChallengeController::OnCloseClicked() {
    if (callbacks) callbacks->OnCloseClicked();
}

void DailyChallengeController::ScheduleNotificationForNextDay() {
    // The list must not be empty: size() - 1 below would wrap round to a huge upper bound.
    if (!notificationInfo || !notificationInfo->notificationEnabled || notificationInfo->notifications.empty()) return;
    const auto& texts = notificationInfo->notifications;
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, texts.size() - 1);
    // The earlier request of this type is withdrawn first, so that reminders do not pile up from
    // one offer to the next.
    reminders->CancelNotification(DAILY_CHALLENGE_NOTIFICATION_TYPE);
    DailyReminder reminder;
    // 24 hours from this offer, not a fixed time of day, in step with the whole day the check
    // waits for.
    reminder.delaySeconds = 86'400;
    reminder.title = engine::Application::productName();
    reminder.message = texts[pick(random)];
    reminder.notificationType = DAILY_CHALLENGE_NOTIFICATION_TYPE;
    reminder.foreground = false;
    reminders->ScheduleNotification(reminder);
}

int64_t DailyChallengeController::GetLastShownDailyChallengeTicks() const {
    return debugMode && userInfo ? userInfo->lastShownDailyChallengeTicks : 0;
}

// Moving the moment back by a day makes the next check offer a new challenge; 0 makes it behave
// like a first run.
void DailyChallengeController::UpdateLastShownDailyChallengeTicks(int64_t ticks) {
    if (!debugMode || !userInfo) return;
    userInfo->lastShownDailyChallengeTicks = ticks;
    StoreUserInfo();
}

}  // namespace StandardModule
