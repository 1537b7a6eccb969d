/*
 * Follows push messages from files in a folder to a coin grant, with a headless engine host
 * running the set-up coroutine. InitNotification prepares the local notifications and subscribes
 * to the push service; Deliver puts a message in the folder, Poll picks it up, and the main-thread
 * dispatcher applies it. The tests also cover rejected files, an achievement sent once per id, and
 * set-ups that must stop early.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/AnalyticsInstance.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/PushMessages.h"
#include "services/EventStore.h"

namespace StandardModule {
namespace {

namespace fs = std::filesystem;

// Records the calls in one list, so a test can check their order across methods and not only that
// they happened. MissYouNotification is logged as "reminders".
struct FakeNotifications : LocalNotifications {
    std::vector<std::string> channels;
    std::vector<std::string> calls;  // in order
    bool enabled = true;
    bool initialized = false;
    void Initialize() override {
        initialized = true;
        calls.push_back("Initialize");
    }
    void RegisterChannel(const std::string& id, const std::string&, const std::string&) override {
        channels.push_back(id);
        calls.push_back("channel " + id);
    }
    bool AreNotificationsEnabled() const override { return enabled; }
    void MissYouNotification() override { calls.push_back("reminders"); }
    void Dispose() override {}
};

// An empty component that gives the tests something to start coroutines on.
struct Owner : engine::Component {};

class PushMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = host.dataPath() / services::LocalPushService::kFolderName;
        // The service is installed before Boot, so it is in place before the scene is created and
        // any routine starts.
        service = std::make_shared<services::LocalPushService>(folder);
        services::PushService::SetInstance(service);
        host.Boot("Main",
                  [this](engine::Scene&) { owner = engine::GameObject::Create("Manager")->AddComponent<Owner>(); });
    }
    // The static instance holds a shared pointer, which would keep this service and its folder
    // path in use after the fixture is gone.
    void TearDown() override { services::PushService::SetInstance(nullptr); }

    // Declared first, so it is built before the other members and destroyed after them; the folder
    // path and the owner component both come from it.
    engine::HeadlessHost host;
    fs::path folder;
    std::shared_ptr<services::LocalPushService> service;
    Owner* owner = nullptr;
    PushMessages push;
};

TEST_F(PushMessagesTest, DeliveredMessageGrantsCoinsOnTheMainThreadAndTheTokenIsMasked) {
    FakeNotifications notifications;
    owner->StartRoutine(push.InitNotification(&notifications, true));
    // The set-up is a coroutine and makes progress only while the host runs frames, so its results
    // are checked after this.
    host.RunFor(0.6);
    // The reminders go on their channel once it exists.
    EXPECT_EQ(notifications.calls,
              (std::vector<std::string>{"Initialize", "channel Reminder Notification", "reminders"}));
    ASSERT_EQ(push.pushToken.size(), 32u);
    EXPECT_FALSE(host.HasLog(push.pushToken));  // never logged in the clear
    // The token has 32 characters, so substr(28) is its last 4; the log shows only those, behind
    // "****".
    EXPECT_TRUE(host.HasLog("****" + push.pushToken.substr(28)));

    std::string error;
    ASSERT_TRUE(services::LocalPushService::Deliver(folder, {{"coins", "50"}, {"campaign", "spring"}}, error));
    // A negative amount must not be taken off the balance: after both messages the grant is 50,
    // not 47.
    ASSERT_TRUE(services::LocalPushService::Deliver(folder, {{"coins", "-3"}}, error));
    // Poll reads the files on this thread, yet the grant stays 0 until RunPending, because the
    // handler only queues its work.
    service->Poll();
    EXPECT_EQ(push.pushNotifGrant, 0);  // waits for the main thread
    Utils::MainThreadDispatcher::RunPending();
    EXPECT_EQ(push.pushNotifGrant, 50);
    // The pairs are logged in key order, campaign before coins, although coins was passed first.
    EXPECT_TRUE(host.HasLog("Message data: campaign=spring,coins=50"));
    EXPECT_TRUE(fs::is_empty(folder));
}

// Each file breaks a different rule: a value that is not text, an oversized body, and a symbolic
// link to a file outside the folder. The link's target holds a valid message, so a delivery would
// show that the link had been followed.
TEST_F(PushMessagesTest, BadMessageFilesAreDroppedNotFollowed) {
    fs::create_directories(folder);
    std::ofstream(folder / "a.json") << R"({"coins": 5})";        // not a string
    std::ofstream(folder / "b.json") << std::string(20000, '{');  // too large
    std::ofstream(host.dataPath() / "secret.txt") << R"({"coins":"9"})";
    fs::create_symlink(host.dataPath() / "secret.txt", folder / "c.json");
    bool delivered = false;
    service->Subscribe(nullptr, [&](const services::PushData&) { delivered = true; });
    service->Poll();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(host.CountLogs("[PushService] Dropped message"), 3);
    // Dropping the link must not delete the file it points to.
    EXPECT_TRUE(fs::exists(host.dataPath() / "secret.txt"));
}

TEST_F(PushMessagesTest, WithTheAlternativeAdNetworkTheInstallAchievementIsSentOncePerId) {
    const auto store = host.dataPath() / "achievement.sqlite";
    auto events = std::make_shared<services::EventStore>(store);
    services::EventStore::SetInstance(events);
    AnalyticsInstance::Instance()->analyticsId = "instance-1";
    FakeNotifications notifications;
    owner->StartRoutine(push.InitNotification(&notifications, true, true));
    host.RunFor(0.6);
    owner->StartRoutine(push.InitNotification(&notifications, true, true));  // a second set-up, same id
    host.RunFor(0.6);
    // Read opens the database by its path instead of asking the live store, so events still
    // waiting to be written have to be flushed first.
    events->Flush();
    const auto sent = services::EventStore::Read(store, 0, std::string("Achievement"));
    // Unset ahead of the ASSERT, which leaves the test at once on failure and would skip the
    // reset.
    services::EventStore::SetInstance(nullptr);
    // Only the engine's copy is counted, since one event may be stored once for each receiver. A
    // match also proves the list is not empty, which back() needs.
    ASSERT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& e) { return e.receiver == "engine"; }), 1);
    EXPECT_NE(sent.back().parameters.find("instance-1"), std::string::npos);
    AnalyticsInstance::Instance()->analyticsId.clear();
}

TEST_F(PushMessagesTest, WithoutNotificationsOrDependenciesNothingIsSubscribed) {
    owner->StartRoutine(push.InitNotification(nullptr, true));
    // Lives until the end of the test because the routine holds its address while the host runs.
    FakeNotifications disabled;
    disabled.enabled = false;
    owner->StartRoutine(push.InitNotification(&disabled, true));
    host.RunFor(0.6);
    EXPECT_TRUE(host.HasLog("NotificationsManager is null"));
    // The logged "(True)" shows that initialisation was not the obstacle; the disabled
    // notifications were.
    EXPECT_TRUE(host.HasLog("Not initing notifications because either Initialized is false: (True)"));
    EXPECT_TRUE(push.pushToken.empty());
}

}  // namespace
}  // namespace StandardModule
