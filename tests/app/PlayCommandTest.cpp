#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

int Play(const fs::path& data, const std::string& args) {
    const std::string command =
        "'" LEXIGRID_EXECUTABLE "' --data-dir '" + data.string() + "' play " + args + " >/dev/null 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

nlohmann::json Save(const fs::path& data) {
    std::ifstream in(data / "save_data.json");
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

// Two processes: the first finds some words and quits as a player would; the second resumes the same
// board with the same words found, in the same order, and the same time left.
TEST(PlayCommand, HeadlessRunsSaveAndTheNextRunResumes) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-" + std::to_string(::getpid()));
    fs::create_directories(data);
    ASSERT_EQ(Play(data, "--headless --timed --autoplay --frames 45"), 0);
    nlohmann::json first = Save(data);
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["ActiveBoardState"], 2);
    ASSERT_GE(first["FoundWords"].size(), 1u);
    ASSERT_EQ(Play(data, "--headless --timed --frames 1"), 0);  // one frame: the clock hardly moves
    nlohmann::json second = Save(data);
    EXPECT_EQ(second["ActiveBoard"], first["ActiveBoard"]);
    EXPECT_EQ(second["FoundWords"], first["FoundWords"]);
    EXPECT_NEAR(second["TimeLeft"].get<double>(), first["TimeLeft"].get<double>(), 0.05);
    fs::remove_all(data);
}

TEST(PlayCommand, ScreenshotNeedsHeadless) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-usage-" + std::to_string(::getpid()));
    EXPECT_EQ(Play(data, "--screenshot x.png"), 2);
    EXPECT_EQ(Play(data, "--frames 0 --headless"), 2);
    fs::remove_all(data);
}
