// Reminders reach the desktop's notification service (a recording one on a private session bus): from the
// running game, and from `notifications --deliver-due` with the game closed, which leaves a running game's
// schedule alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kText = "Today's grid is waiting";

class NotificationsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lexigrid-notify-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // One reminder already due (an hour ago) and one far ahead.
        const int64_t nowTicks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count() +
                                 621'355'968'000'000'000;
        const int64_t hour = 3600LL * 10'000'000;
        nlohmann::json schedule = {{"nextId", 3},
                                   {"pending",
                                    {{{"id", 1},
                                      {"title", "Lexigrid"},
                                      {"body", kText},
                                      {"group", "Reminder Notification"},
                                      {"deliveryTicks", nowTicks - hour}},
                                     {{"id", 2},
                                      {"title", "Lexigrid"},
                                      {"body", "Later"},
                                      {"group", "Reminder Notification"},
                                      {"deliveryTicks", nowTicks + 48 * hour}}}}};
        std::ofstream(dir / "data" / "notifications.json") << schedule.dump();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program under a private session bus whose notification service records to dir/record.
    ProgramRun OnPrivateBus(const std::string& program, const std::string& args) {
        return ProgramRun::OfProgram("dbus-run-session", "-- '" + std::string(RECORDING_NOTIFIER) + "' '" +
                                                             (dir / "record").string() + "' '" + program +
                                                             "' --data-dir '" + (dir / "data").string() + "' " + args);
    }
    std::string Record() const { return ProgramRun::Slurp(dir / "record"); }
    nlohmann::json PendingIds() const {
        const auto document = nlohmann::json::parse(ProgramRun::Slurp(dir / "data" / "notifications.json"));
        nlohmann::json ids = nlohmann::json::array();
        for (const auto& n : document["pending"]) ids.push_back(n["id"]);
        return ids;
    }

    fs::path dir;
};

TEST_F(NotificationsCommandTest, DeliverDueShowsTheDueReminderWithTheGameClosed) {
    const ProgramRun listed = ProgramRun::Of("--data-dir '" + (dir / "data").string() + "' notifications --json");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find(kText), std::string::npos);
    EXPECT_NE(listed.out.find("\"Later\""), std::string::npos);

    const ProgramRun run = OnPrivateBus(LEXIGRID_EXECUTABLE, "notifications --deliver-due");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Record(), std::string("Notify\tLexigrid\tlexigrid\tLexigrid\t") + kText + "\n");
    EXPECT_EQ(PendingIds(), nlohmann::json::array({2}));

    // Nothing is due any more: a second run shows nothing again.
    ASSERT_EQ(OnPrivateBus(LEXIGRID_EXECUTABLE, "notifications --deliver-due").status, 0);
    EXPECT_EQ(Record(), "");
}

TEST_F(NotificationsCommandTest, DeliverDueWithoutAScheduleMakesNothing) {
    const fs::path never = dir / "never-played";
    const ProgramRun run = ProgramRun::Of("--data-dir '" + never.string() + "' notifications --deliver-due");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(never));  // no data folder, no settings database
}

TEST_F(NotificationsCommandTest, DeliverDueLeavesTheScheduleToARunningGame) {
    const int fd = ::open((dir / "data" / "lexigrid.lock").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // what a running game holds
    const ProgramRun run = OnPrivateBus(LEXIGRID_EXECUTABLE, "notifications --deliver-due");
    ::close(fd);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("the game delivers its own reminders"), std::string::npos) << run.err;
    EXPECT_EQ(Record(), "");
    EXPECT_EQ(PendingIds(), nlohmann::json::array({1, 2}));
}

TEST_F(NotificationsCommandTest, RunningGameDeliversTheDueReminderAndReschedulesItsOwn) {
    const ProgramRun run = OnPrivateBus(LEXIGRID_FULL_EXECUTABLE, "play --headless --frames 900");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Shown, then, as the game is in front, taken in by it and dismissed.
    EXPECT_EQ(Record(), std::string("Notify\tLexigrid\tlexigrid\tLexigrid\t") + kText + "\nCloseNotification\t1\n");
    const ProgramRun listed = ProgramRun::Of("--data-dir '" + (dir / "data").string() + "' notifications");
    EXPECT_EQ(listed.out.find(kText), std::string::npos);
    // The nine come-back reminders of this start (the loading tips) wait beside the one far ahead.
    const nlohmann::json ids = PendingIds();
    EXPECT_GE(ids.size(), 10u) << listed.out;

    // The organic install's attribution sent the install achievement; a second start sends none.
    ASSERT_EQ(OnPrivateBus(LEXIGRID_FULL_EXECUTABLE, "play --headless --frames 900").status, 0);
    const ProgramRun events =
        ProgramRun::Of("--data-dir '" + (dir / "data").string() + "' events --name Achievement --json");
    size_t engineCopies = 0;
    for (size_t at = events.out.find("\"receiver\":\"engine\""); at != std::string::npos;
         at = events.out.find("\"receiver\":\"engine\"", at + 1))
        ++engineCopies;
    EXPECT_EQ(engineCopies, 1u) << events.out;
}

}  // namespace
