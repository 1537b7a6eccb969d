#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    for (const char* args :
         {"--screenshot x.png", "--headless --screenshot ''", "--frames 0 --headless", "--headless --frames 5abc",
          "--headless --frames ''", "--headless --size 10x10", "--headless --clock-shift",
          "--headless --clock-shift 1d5", "--headless --clock-shift 2w", "--headless --clock-shift 1d"}) {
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

namespace {

// `lexigrid daily ARGS` on a data folder: its standard output, and its exit status in `status`.
std::string Daily(const fs::path& data, const std::string& args, int& status) {
    const fs::path outFile = data.string() + ".out";
    const std::string command = "'" LEXIGRID_EXECUTABLE "' --data-dir '" + data.string() + "' daily " + args + " >'" +
                                outFile.string() + "' 2>/dev/null </dev/null";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::string out = Slurp(outFile);
    fs::remove(outFile);
    return out;
}

std::string TodayUtc() {
    const auto today =
        std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    return text;
}

}  // namespace

// A fresh folder: today's challenge opened from the command line and finished by the autoplayer; the listing
// then shows the day solved and its saved progress.
TEST(PlayCommand, DailyChallengeFromTheCommandLineIsSolvedAndListed) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-daily-" + std::to_string(::getpid()));
    fs::create_directories(data);
    int status = -1;
    EXPECT_NE(Daily(data, "--list", status).find("No daily challenge record"), std::string::npos);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(Play(data, "--headless --daily --autoplay --frames 1500"), 0);
    const std::string today = TodayUtc();
    const auto listing = nlohmann::json::parse(Daily(data, "--list --json", status), nullptr, false);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(listing.is_object());
    EXPECT_NE(listing["lastCompletedDailyChallengeTicks"], 0);
    EXPECT_EQ(listing["solvedDays"], nlohmann::json::array({today}));
    ASSERT_EQ(listing["savedDailyChallenges"].size(), 1u);
    EXPECT_EQ(listing["savedDailyChallenges"][0]["date"], today);
    EXPECT_EQ(listing["savedDailyChallenges"][0]["progress"]["ActiveBoardState"], 3);
    EXPECT_NE(Daily(data, "--list", status).find("Solved days:\n  " + today), std::string::npos);
    Daily(data, "", status);
    EXPECT_EQ(status, 2);
    Daily(data, "--list --bogus", status);
    EXPECT_EQ(status, 2);
    fs::remove_all(data);
}

// The daily timeline on one folder through the debug clock: a day solved, then 23 hours on no new challenge
// is offered (the solved one stays recorded), 25 hours on a new one is (its offer moment moves, the completion
// is cleared).
TEST(PlayCommand, DebugClockShiftDecidesWhetherANewDailyChallengeIsOffered) {
    fs::path data = fs::temp_directory_path() / ("lexigrid-play-daily-shift-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    int status = -1;
    ASSERT_EQ(Play(data, "--headless --daily --autoplay --frames 1500"), 0);
    const auto solved = nlohmann::json::parse(Daily(data, "--list --json", status), nullptr, false);
    ASSERT_TRUE(solved.is_object());
    ASSERT_NE(solved["lastCompletedDailyChallengeTicks"], 0);

    ASSERT_EQ(Play(data, "--headless --debug --clock-shift 23h --frames 30"), 0);
    const auto later = nlohmann::json::parse(Daily(data, "--list --json", status), nullptr, false);
    ASSERT_TRUE(later.is_object());
    EXPECT_EQ(later["lastShownDailyChallengeTicks"], solved["lastShownDailyChallengeTicks"]);
    EXPECT_EQ(later["lastCompletedDailyChallengeTicks"], solved["lastCompletedDailyChallengeTicks"]);

    ASSERT_EQ(Play(data, "--headless --debug --clock-shift 25h --frames 30"), 0);
    const auto next = nlohmann::json::parse(Daily(data, "--list --json", status), nullptr, false);
    ASSERT_TRUE(next.is_object());
    EXPECT_GT(next["lastShownDailyChallengeTicks"].get<int64_t>(),
              solved["lastShownDailyChallengeTicks"].get<int64_t>() + 24LL * 3600 * 10000000);
    EXPECT_EQ(next["lastCompletedDailyChallengeTicks"], 0);
    fs::remove_all(data);
}
