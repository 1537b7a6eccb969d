#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/NotificationSchedule.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The schedule is a file of the data folder: a link planted at its name is neither followed when read nor
// written through, and a FIFO there is not waited on.
TEST(NotificationSchedule, ALinkOrFifoAtItsNameIsNeverFollowedOrWaitedOn) {
    const fs::path dir = fs::temp_directory_path() / ("lexigrid-schedule-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path outside = dir / "outside.json", file = dir / "data" / services::NotificationSchedule::kFileName;
    std::ofstream(outside) << "{\"mine\": true}";
    fs::create_symlink(outside, file);
    services::NotificationSchedule linked(file);
    linked.Load();
    EXPECT_TRUE(linked.pending().empty());
    services::ScheduledNotification n;
    n.title = "Lexigrid";
    n.body = "come back";
    linked.Add(n);
    EXPECT_EQ(Slurp(outside), "{\"mine\": true}");
    EXPECT_TRUE(fs::is_symlink(file));

    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    services::NotificationSchedule fifo(file);
    fifo.Load();  // returns at once: nothing opens the FIFO for writing
    EXPECT_TRUE(fifo.pending().empty());
    fs::remove_all(dir);
}
