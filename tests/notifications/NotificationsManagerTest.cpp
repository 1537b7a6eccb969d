/*
 * Runs a NotificationsManager component in a headless engine host and checks which reminders it
 * keeps pending, what reaches the desktop and what it logs. The fixture puts in a desktop that
 * records calls and a manager with fixed reminder texts and switches. Apart from the test that
 * skips Initialize at first, the tests pin the trusted clock with StartAt, schedule, then read the
 * pending list or the recorded calls. The notifier, the registered manager, the clock and the
 * focus are shared by the whole process, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/ManagerAccess.h"
#include "framework/TrustedClock.h"
#include "notifications/NotificationsManager.h"
#include "persistence/StoredValueHandler.h"

namespace StandardModule {
namespace {

using services::UtcTicks;

// Records what the desktop was asked to show and to take away.
struct RecordingDesktop : services::DesktopNotifier {
    std::vector<std::string> shown;
    std::vector<uint32_t> closed;
    // While false, Show answers nullopt as if no notification service were there, and records
    // nothing.
    bool running = true;
    std::optional<uint32_t> Show(const Message& m) override {
        if (!running) return std::nullopt;
        shown.push_back(m.title + ": " + m.body);
        // Counted after the push, so the first message gets id 101, which the due-reminder test
        // looks for in closed.
        return static_cast<uint32_t>(100 + shown.size());
    }
    void Close(uint32_t id) override { closed.push_back(id); }
};

// Answers as if remote config and the dependency check were done but no remote or experiment value
// existed; tests steer the reminders through values.
struct Manager : ManagerAccess {
    ReminderValues values;
    bool RemoteConfigSucceeded() const override { return true; }
    bool DependencyCheckCompleted() const override { return true; }
    std::string ExperimentSummary() const override { return {}; }
    std::optional<nlohmann::json> RemoteValue(const std::string&) const override { return std::nullopt; }
    std::optional<int32_t> ExperimentValue(const std::string&) const override { return std::nullopt; }
    double SendProbability(const std::string&) const override { return 1; }
    ReminderValues Reminders() const override { return values; }
};

class NotificationsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The desktop and the manager are set before Boot, so they are in place for whatever the
        // component looks up while it is created.
        services::DesktopNotifier::SetInstance(desktop);
        // Ten texts are a deliberate limit: the nine come-back reminders take nine, which leaves
        // one for night, evening and lunch together.
        for (int i = 0; i < 10; ++i) manager.values.tips.push_back("tip " + std::to_string(i));
        // With all three kinds switched on, a missing evening or lunch reminder comes from the
        // lack of texts and not from a switch.
        manager.values.showNightNotifs = manager.values.showEveningNotifs = manager.values.showLunchNotifs = true;
        ManagerAccess::Register(&manager);
        host.Boot("Main", [this](engine::Scene&) {
            notifications = engine::GameObject::Create("Manager")->AddComponent<NotificationsManager>();
        });
    }
    void TearDown() override {
        // The manager member is destroyed before the host, which is declared first, so its address
        // must not stay registered.
        ManagerAccess::Unregister(&manager);
        services::DesktopNotifier::SetInstance(nullptr);
        TrustedClock::Reset();
        engine::Application::SetFocused(true);
    }
    // Call this before scheduling: Pending measures delivery times from start, and the clock is
    // given the same moment.
    void StartAt(int hour, int minute) {
        start = *UtcTicks::FromCivil(2026, 3, 28, hour, minute, 0);  // the night before a daylight-saving change
        TrustedClock::SetGameStartedTime(start);
        TrustedClock::SetTimeUpdateStatus(TrustedClock::State::Success);
    }
    // Initialize has to come first, since scheduling before it does no more than log.
    void SetUpLikeTheGame() {
        notifications->Initialize();
        notifications->RegisterChannel("Reminder Notification", "Reminder Notification", "Reminder Notification");
        notifications->MissYouNotification();
    }
    // Pending reminders as (hours after start, type stored for it) sorted by time.
    std::vector<std::pair<double, std::string>> Pending() const {
        static const std::vector<std::string> types = {
            "MISSYOU_NOTIFICATION_ID_1", "MISSYOU_NOTIFICATION_ID_2", "MISSYOU_NOTIFICATION_ID_3",
            "MISSYOU_NOTIFICATION_ID_4", "MISSYOU_NOTIFICATION_ID_5", "MISSYOU_NOTIFICATION_ID_6",
            "MISSYOU_NOTIFICATION_ID_7", "MISSYOU_NOTIFICATION_ID_8", "MISSYOU_NOTIFICATION_ID_9",
            "NIGHT_NOTIFICATION_ID",     "EVENING_NOTIFICATION_ID",   "LUNCH_NOTIFICATION_ID"};
        // Works backwards from id to type: the id of a scheduled reminder is stored under its type
        // name, so the name whose stored value equals n.id is the type. A reminder matching none
        // of the names stays "?".
        std::vector<std::pair<double, std::string>> found;
        for (const auto& n : notifications->Platform->schedule().pending()) {
            std::string type = "?";
            for (const auto& t : types)
                if (StoredValueHandler::Instance().GetCustomSavedValue(t) == n.id) type = t;
            // To the minute: the trusted clock moves on while the test runs.
            const double minutes =
                std::round(double(n.deliveryTicks - UtcTicks::FromTimePoint(start)) / (60.0 * UtcTicks::kPerSecond));
            // Whole minutes divided by 60 give values such as 450 / 60 = 7.5, which a double holds
            // exactly, so the tests can compare with EXPECT_EQ.
            found.emplace_back(minutes / 60, type);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // One reminder a day, from 24 to 216 hours after the start. Callers append other reminders and
    // must sort again before comparing with Pending.
    static std::vector<std::pair<double, std::string>> ComeBack() {
        std::vector<std::pair<double, std::string>> days;
        for (int i = 1; i <= 9; ++i) days.emplace_back(24.0 * i, "MISSYOU_NOTIFICATION_ID_" + std::to_string(i));
        return days;
    }

    engine::HeadlessHost host;
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    Manager manager;
    NotificationsManager* notifications = nullptr;
    UtcTicks::TimePoint start;
};

TEST_F(NotificationsManagerTest, RemindersOfAStartAtSixInTheEvening) {
    StartAt(18, 0);
    SetUpLikeTheGame();
    auto expected = ComeBack();
    // From 18:00 it is 6 hours to midnight and 16 more to the reminder, hence 22.
    expected.emplace_back(22.0, "NIGHT_NOTIFICATION_ID");  // 16:00 the next day; then nothing more
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Pending(), expected);
    const auto& channels = notifications->Platform->channels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].Id, "All Alerts");
    EXPECT_EQ(channels[1].Id, "Reminder Notification");
    for (const auto& n : notifications->Platform->schedule().pending()) {
        EXPECT_EQ(n.group, "Reminder Notification");
        EXPECT_EQ(n.title, "Lexigrid");
        // rfind from position 0 tests the prefix alone, so the order in which the texts are handed
        // out stays open.
        EXPECT_EQ(n.body.rfind("tip ", 0), 0u);
    }
}

TEST_F(NotificationsManagerTest, RemindersOfAStartAtTenInTheMorningUseUpTheTexts) {
    StartAt(10, 0);
    SetUpLikeTheGame();
    auto expected = ComeBack();
    expected.emplace_back(7.5, "NIGHT_NOTIFICATION_ID");  // 17:30 today; no text left for evening and lunch
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Pending(), expected);
    // A stored value of -1 means the type was never given an id, so the evening reminder was not
    // merely dropped later.
    EXPECT_EQ(StoredValueHandler::Instance().GetCustomSavedValue("EVENING_NOTIFICATION_ID"), -1);
}

TEST_F(NotificationsManagerTest, AnotherStartReplacesEachTypesReminder) {
    StartAt(10, 0);
    SetUpLikeTheGame();
    notifications->MissYouNotification();
    // Still ten and not twenty, because the second call replaces the reminder of each type.
    EXPECT_EQ(Pending().size(), 10u);
    notifications->ScheduleNotification(86400, "", "again", "DailyChallengeNotification");
    notifications->CancelNotification("DailyChallengeNotification");
    notifications->ScheduleNotification(86400, "", "again", "DailyChallengeNotification");
    EXPECT_EQ(Pending().size(), 11u);
    // The list keeps the newest entry last: this one is due after 24 hours, yet stands behind the
    // come-back reminder due after 216. Its type has no channel of its own here, so it lands in
    // the general one.
    EXPECT_EQ(notifications->Platform->schedule().pending().back().group, "All Alerts");
}

TEST_F(NotificationsManagerTest, ForbiddenRemindersAreNeitherScheduledNorKept) {
    StartAt(10, 0);
    SetUpLikeTheGame();
    NotificationsManager::SetNotificationsAllowed(false);
    notifications->MissYouNotification();
    // Ten reminders were pending before the ban, so an empty list shows that the old ones went
    // too.
    EXPECT_TRUE(notifications->Platform->schedule().pending().empty());
    // The permission is static and TearDown does not reset it, so it must be allowed again for
    // later tests.
    NotificationsManager::SetNotificationsAllowed(true);
}

TEST_F(NotificationsManagerTest, ADueReminderIsShownAndInFrontTakenInAndDismissed) {
    StartAt(10, 0);
    notifications->Initialize();
    // A delay of 0 is due at the next check, while the one of 3600 seconds must still be pending
    // at the end.
    notifications->ScheduleNotification(0, "", "now", "TEST");
    notifications->ScheduleNotification(3600, "", "later", "LATER");
    std::vector<std::string> received;
    notifications->LocalNotificationDelivered.AddListener([&](IGameNotification& n) {
        received.push_back(n.Body);
        EXPECT_TRUE(desktop->closed.empty());  // dismissed only after the listeners ran
    });
    host.RunFor(0.1);
    // The empty title given when scheduling is replaced by a default one.
    EXPECT_EQ(desktop->shown, std::vector<std::string>{"Lexigrid: now"});
    EXPECT_EQ(received, std::vector<std::string>{"now"});
    EXPECT_EQ(desktop->closed, std::vector<uint32_t>{101});
    EXPECT_TRUE(host.HasLog("Mosk Notifications :  got notification : Lexigrid"));
    ASSERT_EQ(notifications->Platform->schedule().pending().size(), 1u);
}

TEST_F(NotificationsManagerTest, BehindOtherWindowsTheReminderStaysOnTheDesktop) {
    StartAt(10, 0);
    notifications->Initialize();
    engine::Application::SetFocused(false);
    desktop->running = false;
    notifications->ScheduleNotification(0, "", "now", "TEST");
    host.RunFor(0.1);
    EXPECT_TRUE(desktop->shown.empty());  // no service: kept for the next check
    EXPECT_EQ(notifications->Platform->schedule().pending().size(), 1u);
    desktop->running = true;
    // Waits one full check interval and a little more, so that another delivery attempt is sure to
    // fall within the run.
    host.RunFor(notifications->deliveryCheckSeconds + 0.1);
    EXPECT_EQ(desktop->shown.size(), 1u);
    // Without focus the reminder is left for the player to see; in front it would have been
    // closed.
    EXPECT_TRUE(desktop->closed.empty());
}

TEST_F(NotificationsManagerTest, BeforeInitializeNothingIsScheduled) {
    notifications->ScheduleNotification(10, "", "x", "TEST");
    notifications->CancelNotification("TEST");
    // One line from the schedule call and one from the cancel call make two.
    EXPECT_EQ(host.CountLogs("Mosk Notifications : need to call initialize first."), 2);
    EXPECT_EQ(host.CountLogs("Mosk Notifications : Platform is not supported"), 2);
    notifications->Initialize();
    notifications->Initialize();
    EXPECT_TRUE(host.HasLog("Mosk Notifications : NotificationsManager already initialized."));
}

}  // namespace
}  // namespace StandardModule
