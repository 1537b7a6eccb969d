#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The exit status; what the run wrote to standard error goes to `err` when asked for. `options` are
// global options (before the command).
int Play(const fs::path& data, const std::string& args, std::string* err = nullptr, const std::string& options = "") {
    const fs::path errFile = data.string() + ".err";
    const std::string command = "'" LEXIGRID_EXECUTABLE "' " + options + " --data-dir '" + data.string() + "' play " +
                                args + " >/dev/null 2>'" + errFile.string() + "' </dev/null";
    int raw = std::system(command.c_str());
    if (err) {
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        *err = text.str();
    }
    fs::remove(errFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

TEST(PlayCommand, BadOptionsExitWithTwo) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-usage-" + std::to_string(::getpid()));
    for (const char* args : {"--screenshot x.png", "--headless --screenshot ''", "--frames 0 --headless",
                             "--headless --frames 5abc", "--headless --frames ''", "--headless --size 10x10"}) {
        std::string err;
        EXPECT_EQ(Play(data, args, &err), 2) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
    }
    std::string err;
    Play(data, "--headless --frames 5abc", &err);
    EXPECT_NE(err.find("--frames must be a whole number from 1 to"), std::string::npos) << err;
    fs::remove_all(data);
}

// A second game on the folder another one holds is refused before it writes anything there.
TEST(PlayCommand, SecondGameOnOneDataFolderIsRefused) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-lock-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const int held = ::open((data / "lexigrid.lock").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::string err;
    EXPECT_EQ(Play(data, "--headless --frames 5", &err), 1);
    EXPECT_NE(err.find("another Lexigrid is running"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(data / "save_data.json"));
    ::close(held);
    EXPECT_EQ(Play(data, "--headless --frames 5"), 0);
    EXPECT_TRUE(fs::exists(data / "save_data.json"));
    fs::remove_all(data);
}

// A healthy offline start on a fresh folder says nothing on the terminal; its log file keeps every line,
// each start-up stage named once. --verbose shows the log's lines on the terminal too.
TEST(PlayCommand, HeadlessStartIsQuietWhileTheLogKeepsEveryLine) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-quiet-" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::string err;
    ASSERT_EQ(Play(data, "--headless --frames 60", &err), 0);
    EXPECT_EQ(err, "");
    const std::string log = Slurp(data / "lexigrid.log");
    EXPECT_NE(log.find("info: "), std::string::npos);
    for (const char* stage : {"GameManagerInit", "PingCheck", "RemoteConfig", "VersionCheck", "EnterMainScene"}) {
        const std::string line = std::string("[MoskGameManager] Current stage: ") + stage + "\n";
        const auto first = log.find(line);
        EXPECT_NE(first, std::string::npos) << stage;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << stage << " logged more than once";
    }
    fs::remove_all(data);
    ASSERT_EQ(Play(data, "--headless --frames 5 --verbose", &err), 0);
    EXPECT_NE(err.find("info: "), std::string::npos);
    EXPECT_NE(err.find("Current stage: RemoteConfig"), std::string::npos);
    fs::remove_all(data);
}

// A new player's first board shows how to drag; the next start does not.
TEST(PlayCommand, TheDragDemonstrationShowsOnTheFirstBoardOnly) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-demo-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string shown = "[DragDemo] Showing how to drag over a word";
    ASSERT_EQ(Play(data, "--headless --frames 30"), 0);
    EXPECT_NE(Slurp(data / "lexigrid.log").find(shown), std::string::npos);
    ASSERT_EQ(Play(data, "--headless --frames 30"), 0);  // each run starts its own log
    const std::string second = Slurp(data / "lexigrid.log");
    EXPECT_NE(second.find("Current stage: EnterMainScene"), std::string::npos);
    EXPECT_EQ(second.find(shown), std::string::npos);
    fs::remove_all(data);
}

// The loading screen's layout is read like every other data file: a broken one is reported, and the game
// starts on plain values.
TEST(PlayCommand, AnUnreadableLoadingScreenLayoutIsReported) {
    const fs::path base = fs::temp_directory_path() / ("lexigrid-play-layout-" + std::to_string(::getpid()));
    const fs::path assets = base / "assets", data = base / "data";
    fs::remove_all(base);
    fs::create_directories(base);
    fs::copy(LEXIGRID_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    std::ofstream(assets / "data" / "loading_screen.json") << "{ not json";
    std::string err;
    ASSERT_EQ(Play(data, "--headless --frames 5", &err, "--assets '" + assets.string() + "'"), 0) << err;
    EXPECT_NE(err.find("[PreloadScene] " + (assets / "data" / "loading_screen.json").string() +
                       " is not a JSON object; using plain values"),
              std::string::npos)
        << err;
    fs::remove_all(base);
}
