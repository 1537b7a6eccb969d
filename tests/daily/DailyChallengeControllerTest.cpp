/*
 * Plays the daily challenge through a series of launches on a clock the tests move, and checks
 * what the game side, the reminders and the stored record receive. Progress and times pass from
 * one launch to the next through the record on disk, so a Launch in a block of its own stands for
 * a restart. The tests after these cover the calendar's month records, which are kept in
 * PlayerPrefs and marked when a challenge is completed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "daily/CalendarIOManager.h"
#include "daily/DailyChallengeKey.h"
#include "daily/DailyChallengeSaveInfoHandler.h"
#include "daily/DailyFixture.h"

using namespace StandardModule;
using namespace std::chrono_literals;

namespace {

// Enabled and with a single message, so the text of the scheduled reminder is known in advance.
constexpr const char* kReminders = R"({"notificationEnabled":true,"notifications":["Your daily puzzle is here"]})";

// One launch of the game: a fresh controller initialised from the data folder.
struct Launch {
    DailyChallengeController controller;
    RecordingCallbacks game;
    std::shared_ptr<RecordingReminders> reminders = std::make_shared<RecordingReminders>();

    // The reminders must be in place before Init, which makes the day's offer and schedules the
    // reminder itself. The controller goes on using the address of game after Init, so a Launch
    // has to stay where it was built.
    explicit Launch(const std::string& dailyChallengeStr = kReminders) {
        controller.reminders = reminders;
        controller.Init(dailyChallengeStr, &game);
    }
};

class DailyTimelineTest : public DailyTest {
protected:
    int64_t Ticks() const { return services::UtcTicks::FromTimePoint(now); }
    // Reads the record from disk, so it shows what was saved and not what a controller holds. It
    // may be used only when a readable record exists, because the result of Load is dereferenced
    // unchecked.
    DailyChallengeUserInfo Stored() { return *DailyChallengeSaveInfoHandler::Load(); }
};

// Follows one offer made at 00:30 on 23 December. The later launches come at 23:30 the same day,
// at 00:00 on the 24th and at 01:30 on the 24th, which is 23, 23.5 and 25 hours after the offer.
TEST_F(DailyTimelineTest, OffersOnceADayKeepsProgressAndReplacesTheReminder) {
    // Early in the day, so that 23 hours later is still the same date (progress is kept by date).
    now = *services::UtcTicks::FromCivil(2026, 12, 23, 0, 30, 0);
    const int64_t firstOffer = Ticks();
    {
        Launch first;  // first launch ever
        ASSERT_EQ(first.game.shown.size(), 1u);
        EXPECT_EQ(first.game.shown[0], std::make_pair(true, std::string()));
        // The old reminder is cancelled before the new one is scheduled, so two are not left
        // pending. The delay of 86400 seconds is 24 hours.
        EXPECT_EQ(first.reminders->events,
                  (std::vector<std::string>{"cancel DailyChallengeNotification",
                                            "schedule DailyChallengeNotification 86400 Your daily puzzle is here"}));
        EXPECT_EQ(Stored().lastShownDailyChallengeTicks, firstOffer);
        first.controller.SaveCurrentDailyChallengeProgress("{\"found\":1}");
        EXPECT_EQ(first.game.updates, std::vector<std::string>{"{\"found\":1}"});
    }
    Advance(23h);
    {
        Launch later;  // same offer, with its progress; nothing stored, no reminder
        ASSERT_EQ(later.game.shown.size(), 1u);
        EXPECT_EQ(later.game.shown[0], std::make_pair(false, std::string("{\"found\":1}")));
        EXPECT_TRUE(later.reminders->events.empty());
        EXPECT_EQ(Stored().lastShownDailyChallengeTicks, firstOffer);

        // Completion gives its medal to the date chosen in the calendar settings, so the date has
        // to be set before the call. The fixture clears it for each test.
        GameSettings::Instance().SetCalendarGameDate({2026, 12, 23});
        later.controller.OnDailyChallengeCompleted();
        EXPECT_EQ(Stored().lastCompletedDailyChallengeTicks, Ticks());
        EXPECT_EQ(CalendarIOManager().GetDayMedal(23, 12, 2026), 1);
    }
    // The date is now 24 December, but a new offer waits for 24 hours from the last one and not
    // for midnight.
    Advance(30min);
    {
        Launch completed;  // 24 h not yet over since the offer: nothing to offer
        EXPECT_TRUE(completed.game.shown.empty());
        EXPECT_TRUE(completed.reminders->events.empty());
    }
    Advance(90min);  // 25 h after the offer
    {
        Launch next;
        ASSERT_EQ(next.game.shown.size(), 1u);
        EXPECT_EQ(next.game.shown[0], std::make_pair(true, std::string()));
        EXPECT_EQ(next.reminders->events.size(), 2u);
        EXPECT_EQ(next.reminders->events[0], "cancel DailyChallengeNotification");
        const DailyChallengeUserInfo stored = Stored();
        EXPECT_EQ(stored.lastShownDailyChallengeTicks, Ticks());
        // A new offer resets the completion time. Progress saved for the 23rd stays under its own
        // key, and so the new day starts with empty progress.
        EXPECT_EQ(stored.lastCompletedDailyChallengeTicks, 0);
        EXPECT_EQ(stored.savedDailyChallenges->at("20261223"), "{\"found\":1}");
    }
}

// The key joins year, month and day without padding, so 5 March 2024 becomes "202435". Progress is
// saved under whichever date is current, and choosing that date again brings it back.
TEST_F(DailyTimelineTest, APastDateKeepsItsOwnProgress) {
    Launch launch;
    launch.controller.SaveCurrentDailyChallengeProgress("today");
    launch.controller.OnNewDateSelected(2024, 3, 5);
    EXPECT_EQ(launch.game.shown.back(), std::make_pair(false, std::string()));
    EXPECT_EQ(launch.controller.GetCurrentDailyChallengeKey(), "202435");
    launch.controller.SaveCurrentDailyChallengeProgress("march");
    launch.controller.OnNewDateSelected(2024, 3, 5);
    EXPECT_EQ(launch.game.shown.back(), std::make_pair(false, std::string("march")));

    // Stored() returns a temporary, so the map is taken by value; a reference into it would
    // dangle.
    const auto saved = *Stored().savedDailyChallenges;
    EXPECT_EQ(saved.at("202435"), "march");
    EXPECT_EQ(saved.at("20261223"), "today");
}

// Without padding, 2027-1-12 and 2027-11-2 both give "2027112". The old entry is offered to
// neither date, and both now save under longer keys, "20270112" and "20271102".
TEST_F(DailyTimelineTest, DatesThatOnceSharedAKeyKeepTheirProgressApart) {
    // An older release kept one entry for 12 January and 2 November; whose it is cannot be told.
    DailyChallengeUserInfo old;
    old.lastShownDailyChallengeTicks = Ticks();
    old.savedDailyChallenges = std::map<std::string, std::string>{{"2027112", "whose?"}};
    ASSERT_TRUE(DailyChallengeSaveInfoHandler::Save(old));

    Launch launch;
    launch.controller.OnNewDateSelected(2027, 1, 12);
    EXPECT_EQ(launch.game.shown.back().second, "");
    launch.controller.SaveCurrentDailyChallengeProgress("january");
    launch.controller.OnNewDateSelected(2027, 11, 2);
    EXPECT_EQ(launch.game.shown.back().second, "");
    launch.controller.SaveCurrentDailyChallengeProgress("november");
    launch.controller.OnNewDateSelected(2027, 1, 12);
    EXPECT_EQ(launch.game.shown.back().second, "january");
    launch.controller.OnNewDateSelected(2027, 11, 2);
    EXPECT_EQ(launch.game.shown.back().second, "november");
}

TEST_F(DailyTimelineTest, ClockThatWentBackOffersTheSameChallenge) {
    { Launch first; }
    // Goes from 10:00 on the 23rd back to 04:00 on the 22nd, which puts the last offer in the
    // future. It counts as the same offer, so no reminder is touched.
    Advance(-30h);
    Launch back;
    ASSERT_EQ(back.game.shown.size(), 1u);
    EXPECT_TRUE(back.reminders->events.empty());
}

TEST_F(DailyTimelineTest, RemindersOffWithoutSettings) {
    // Four ways to have no reminder: no text, text that does not parse, reminders turned off, and
    // reminders on with no message to show.
    for (const char* settings : {"", "not json", R"({"notificationEnabled":false,"notifications":["x"]})",
                                 R"({"notificationEnabled":true,"notifications":[]})"}) {
        // Makes each pass a first launch. With the record of the pass before, no reminder would be
        // due anyway and the check below would prove nothing.
        std::filesystem::remove(DailyChallengeSaveInfoHandler::GetModifiedFilePath());
        Launch launch(settings);
        EXPECT_EQ(launch.game.shown.size(), 1u) << settings;  // the day's check runs all the same
        EXPECT_TRUE(launch.reminders->events.empty()) << settings;
    }
}

// The challenge is shown although its record cannot be read, and the file must keep its bytes, so
// the offer is not saved over it.
TEST_F(DailyTimelineTest, UnreadableRecordStillOffersAndIsLeftAlone) {
    Write(DailyChallengeSaveInfoHandler::GetModifiedFilePath(), "damaged");
    Launch launch;
    EXPECT_EQ(launch.game.shown.size(), 1u);
    EXPECT_EQ(Read(DailyChallengeSaveInfoHandler::GetModifiedFilePath()), "damaged");
}

TEST_F(DailyTimelineTest, NothingIsKeptBeforeInit) {
    DailyChallengeController controller;
    controller.SaveCurrentDailyChallengeProgress("x");
    controller.OnDailyChallengeCompleted();
    EXPECT_TRUE(Logged(engine::LogType::Log, "Daily challenge is not init."));
    EXPECT_FALSE(FileSerializer::FileExists(DailyChallengeSaveInfoHandler::GetModifiedFilePath()));
}

// Outside debug mode the getter gives 0 and the update changes nothing, so the record still holds
// the time of the launch's offer.
TEST_F(DailyTimelineTest, LastShownAccessorsWorkInDebugModeOnly) {
    Launch launch;
    EXPECT_EQ(launch.controller.GetLastShownDailyChallengeTicks(), 0);
    launch.controller.UpdateLastShownDailyChallengeTicks(5);
    EXPECT_EQ(Stored().lastShownDailyChallengeTicks, Ticks());
    launch.controller.debugMode = true;
    EXPECT_EQ(launch.controller.GetLastShownDailyChallengeTicks(), Ticks());
    launch.controller.UpdateLastShownDailyChallengeTicks(5);
    EXPECT_EQ(Stored().lastShownDailyChallengeTicks, 5);
}

class CalendarRecordsTest : public DailyTest {};

// Padding is not uniform: 0 and 3 become "00" and "03", while 9 stays a single digit. Records are
// found by these keys, so changing the form would lose those already saved.
TEST_F(CalendarRecordsTest, DayKeysKeepTheStoredForm) {
    EXPECT_EQ(CalendarIOManager::DayKey(0, 3, 2024), "00032024");
    EXPECT_EQ(CalendarIOManager::DayKey(9, 9, 2024), "992024");
    EXPECT_EQ(CalendarIOManager::DayKey(11, 12, 2024), "11122024");
}

TEST_F(CalendarRecordsTest, MonthRecordCoversTheMonthsDaysOnly) {
    CalendarIOManager io;
    EXPECT_FALSE(io.HasMonthRanking(9, 2024));
    CalendarIOManager::MonthRanking ranking{};
    // Fills the entry for a 31st day too. It reads back as 0 for September, which shows that it
    // was not stored.
    ranking.fill(1);
    io.SaveMonthRanking(9, 2024, ranking);  // 30 days
    EXPECT_TRUE(io.HasMonthRanking(9, 2024));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(CalendarIOManager::DayKey(29, 9, 2024)));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(CalendarIOManager::DayKey(30, 9, 2024)));
    const auto read = io.LoadMonthRanking(9, 2024);
    EXPECT_EQ(read[29], 1);
    EXPECT_EQ(read[30], 0);
    // GetDayMedal counts days from 1, while DayKey and the array count from 0: day 30 is index 29.
    EXPECT_EQ(io.GetDayMedal(30, 9, 2024), 1);
    EXPECT_EQ(io.GetDayMedal(40, 9, 2024), 0);  // beyond the array: its last entry
    EXPECT_EQ(io.GetDayMedal(0, 9, 2024), 0);
    EXPECT_EQ(io.GetDayMedal(-3, 9, 2024), 0);
    EXPECT_EQ(io.GetDayMedal(1, 8, 2024), 0);  // no record
}

// Expects October and November 2026 alone. December has no record, and January 2027 lies after the
// given date.
TEST_F(CalendarRecordsTest, MonthSummariesStopAtTheCurrentMonth) {
    CalendarIOManager io;
    EXPECT_TRUE(io.InitTournament({2026, 12, 23}).empty());  // no record at all: the search ends
    CalendarIOManager::MonthRanking ranking{};
    ranking[0] = ranking[4] = 1;
    io.SaveMonthRanking(10, 2026, ranking);
    // A month without medals still has a record, so it is listed with 0 earned out of 30 days.
    io.SaveMonthRanking(11, 2026, CalendarIOManager::MonthRanking{});
    io.SaveMonthRanking(1, 2027, ranking);  // after a gap: not consecutive
    const auto months = io.InitTournament({2026, 12, 23});
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].month, 10);
    EXPECT_EQ(months[0].earn, 2);
    EXPECT_EQ(months[0].total, 31);
    EXPECT_EQ(months[1].earn, 0);
    EXPECT_EQ(months[1].total, 30);
}

TEST_F(CalendarRecordsTest, CompletionMarksTheChosenDayOnce) {
    Launch launch;
    GameSettings::Instance().SetCalendarGameDate({2026, 2, 28});
    launch.controller.OnDailyChallengeCompleted();
    EXPECT_EQ(CalendarIOManager().GetDayMedal(28, 2, 2026), 1);
    EXPECT_TRUE(GameSettings::Instance().calendarGameJustSolved);
    // Cleared by hand so that a second marking would show by setting it again.
    GameSettings::Instance().calendarGameJustSolved = false;
    launch.controller.OnDailyChallengeCompleted();  // already solved: unchanged
    EXPECT_FALSE(GameSettings::Instance().calendarGameJustSolved);
}

}  // namespace
