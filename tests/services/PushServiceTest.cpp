#include "services/PushService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/testing/HeadlessHost.h"

namespace {

namespace fs = std::filesystem;
using services::LocalPushService;
using services::PushData;

std::vector<PushData> Received(LocalPushService& push) {
    std::vector<PushData> received;
    push.Subscribe({}, [&](const PushData& data) { received.push_back(data); });
    push.Poll();
    return received;
}

// A link planted at the push folder's name leads to a folder that is not ours: nothing there is read
// or deleted, and the folder's files are kept.
TEST(LocalPushService, ALinkAtThePushFolderConsumesNothingWhereItLeads) {
    engine::HeadlessHost host;
    const fs::path outside = host.dataPath().string() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside / "mine.json") << R"({"a":"keep"})";
    fs::create_symlink(outside, host.dataPath() / LocalPushService::kFolderName);
    {
        LocalPushService push;
        EXPECT_TRUE(Received(push).empty());
        std::string error;
        EXPECT_FALSE(LocalPushService::Deliver(push.folder(), {{"k", "v"}}, error));  // nor written into
    }
    EXPECT_TRUE(host.HasLog("is a link, not a folder"));
    EXPECT_TRUE(fs::exists(outside / "mine.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    fs::remove_all(outside);
}

// Only regular files created in the push folder are messages: a link in it is dropped (itself, never
// what it leads to), a FIFO is dropped without being waited on.
TEST(LocalPushService, OnlyRegularFilesInThePushFolderAreMessages) {
    engine::HeadlessHost host;
    const fs::path folder = host.dataPath() / LocalPushService::kFolderName;
    const fs::path outside = host.dataPath().string() + "-outside.json";
    std::ofstream(outside) << R"({"a":"outside"})";
    fs::create_directories(folder);
    fs::create_symlink(outside, folder / "1-link.json");
    ASSERT_EQ(::mkfifo((folder / "2-fifo.json").c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(LocalPushService::Deliver(folder, {{"k", "v"}}, error)) << error;
    LocalPushService push;
    auto received = std::async(std::launch::async, [&] { return Received(push); });
    ASSERT_EQ(received.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "waits on the FIFO";
    const auto messages = received.get();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("k"), "v");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(host.CountLogs("Dropped message"), 2);
    fs::remove(outside);
}

}  // namespace
