/*
 * Gives the daily tests a clock they can move and recorders that stand in for the game's callbacks
 * and its reminders. The clock source reads now on each call, so moving it takes effect at once,
 * even for a controller already running.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "daily/DailyChallengeController.h"
#include "daily/DailyChallengeReminders.h"
#include "daily/GameSettings.h"
#include "daily/IDailyChallengeCallbacks.h"
#include "framework/GameClock.h"
#include "persistence/PersistenceFixture.h"
#include "services/UtcTicks.h"

// What the game side was told.
struct RecordingCallbacks : StandardModule::IDailyChallengeCallbacks {
    std::vector<std::pair<bool, std::string>> shown;
    std::vector<std::string> updates;
    int plays = 0, checks = 0, closes = 0;
    void ShowDailyChallenge(bool first, const std::string& progress) override { shown.emplace_back(first, progress); }
    void DailyChallengeProgressUpdated(const std::string& progress) override { updates.push_back(progress); }
    void OnPlayClicked() override { ++plays; }
    void OnCheckClicked() override { ++checks; }
    void OnCloseClicked() override { ++closes; }
};

struct RecordingReminders : StandardModule::DailyChallengeReminders {
    std::vector<std::string> events;  // "cancel TYPE" / "schedule TYPE DELAY MESSAGE"
    void CancelNotification(const std::string& type) override { events.push_back("cancel " + type); }
    void ScheduleNotification(const StandardModule::DailyReminder& r) override {
        events.push_back("schedule " + r.notificationType + " " + std::to_string(r.delaySeconds) + " " + r.message);
    }
};

// A data folder of its own and a clock the test moves.
class DailyTest : public PersistenceTest {
protected:
    using TimePoint = services::UtcTicks::TimePoint;

    void SetUp() override {
        PersistenceTest::SetUp();
        // 10:00 on 23 December 2026, which tests rely on when they expect the key "20261223".
        now = *services::UtcTicks::FromCivil(2026, 12, 23, 10, 0, 0);
        StandardModule::GameClock::SetSource([this] { return now; });
        // GameSettings is a singleton, so a date or flag left by an earlier test has to be
        // cleared.
        StandardModule::GameSettings::Instance().ClearCalendarGameDate();
        StandardModule::GameSettings::Instance().calendarGameJustSolved = false;
    }
    void TearDown() override {
        // The source captures this fixture, so it must be removed before the fixture is destroyed.
        StandardModule::GameClock::SetSource(nullptr);
        PersistenceTest::TearDown();
    }
    // Hours convert to minutes implicitly, and a negative value moves the clock back.
    void Advance(std::chrono::minutes minutes) { now += minutes; }

    TimePoint now;
};
