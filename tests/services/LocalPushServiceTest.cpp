#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "services/PushService.h"

using namespace services;

namespace {

namespace fs = std::filesystem;

// The watcher hands over a message dropped after subscribing by itself, and goes with the service.
TEST(LocalPushService, WatcherPicksUpMessagesUntilTheServiceGoes) {
    const fs::path folder = fs::temp_directory_path() / ("lexigrid-push-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::promise<PushData> received;
    auto future = received.get_future();
    {
        LocalPushService service(folder);
        bool first = true;
        service.Subscribe(nullptr, [&](const PushData& data) {
            if (std::exchange(first, false)) received.set_value(data);
        });
        std::string error;
        ASSERT_TRUE(LocalPushService::Deliver(folder, {{"coins", "5"}}, error)) << error;
        ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(future.get(), (PushData{{"coins", "5"}}));
    }
    // Gone: a later message stays in the folder.
    std::string error;
    ASSERT_TRUE(LocalPushService::Deliver(folder, {{"coins", "6"}}, error)) << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    fs::remove_all(folder);
}

}  // namespace
