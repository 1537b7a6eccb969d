// The game on a data folder where something other than its own file stands at one of its names: a link to
// an outside file, a dangling link, a FIFO, a folder. Nothing outside the folder is created, changed or
// deleted, nothing waits, and the game starts (or refuses with one clear line).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/DataFolderFiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::DataFolderFiles;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every path below root with what it is and holds.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto status = e.symlink_status();
        const std::string name = fs::relative(e.path(), root).string();
        if (fs::is_symlink(status)) found[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(status)) found[name] = "file: " + Slurp(e.path());
        else found[name] = "other";
    }
    return found;
}

struct GameRun {
    int status = -1;
    std::string err;
};

// The game for a few frames; a run that waits is ended by timeout (status 124).
GameRun Play(const fs::path& data, const std::string& args = "--headless --frames 20") {
    const fs::path errFile = data.string() + ".err";
    const std::string command = "timeout 30 '" LEXIGRID_EXECUTABLE "' --data-dir '" + data.string() + "' play " + args +
                                " >/dev/null 2>'" + errFile.string() + "' </dev/null";
    const int raw = std::system(command.c_str());
    GameRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(errFile)};
    fs::remove(errFile);
    return run;
}

enum class Stranger { LinkOut, DanglingLink, Fifo, Folder };
const char* kStrangerNames[] = {"LinkOut", "DanglingLink", "Fifo", "Folder"};

class HostileDataFolder : public ::testing::TestWithParam<std::tuple<size_t, Stranger>> {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lexigrid-hostile-" + std::to_string(::getpid()));
        fs::remove_all(root);
        data = root / "d";
        outside = root / "v";
        fs::create_directories(data);
        fs::create_directories(outside);
        std::ofstream(outside / "target.json") << R"({"a":"keep"})";
        std::ofstream(outside / "mine.json") << R"({"b":"keep"})";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, data, outside;
};

TEST_P(HostileDataFolder, NothingOutsideChangesNothingWaitsAndTheGameStartsOrSaysWhy) {
    const auto& entry = DataFolderFiles::All()[std::get<0>(GetParam())];
    const fs::path at = data / entry.name;
    const bool folder = entry.kind == DataFolderFiles::Kind::Folder;
    switch (std::get<1>(GetParam())) {
        case Stranger::LinkOut:
            fs::create_symlink(folder ? outside : outside / "target.json", at);
            break;
        case Stranger::DanglingLink:
            fs::create_symlink(outside / "missing", at);
            break;
        case Stranger::Fifo:
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
            break;
        case Stranger::Folder:
            fs::create_directory(at);
            std::ofstream(at / "inner.json") << R"({"c":"keep"})";
            break;
    }
    const auto before = Snapshot(outside);
    const GameRun run = Play(data);
    ASSERT_NE(run.status, 124) << entry.name << ": the game waits";
    EXPECT_EQ(Snapshot(outside), before) << entry.name;
    if (run.status == 0) {
        // Started on a file of its own: the stranger was set aside, never used.
        if (!folder) EXPECT_TRUE(!fs::exists(fs::symlink_status(at)) || fs::is_regular_file(fs::symlink_status(at)));
    } else {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(entry.name), std::string::npos) << run.err;
    }
    if (std::get<1>(GetParam()) == Stranger::Folder && !folder && run.status == 0) {
        // Moved aside whole, with what it held.
        EXPECT_EQ(Slurp(at.string() + ".refused-1/inner.json"), R"({"c":"keep"})") << entry.name;
    }
}

std::string CaseName(const ::testing::TestParamInfo<HostileDataFolder::ParamType>& info) {
    std::string name = DataFolderFiles::All()[std::get<0>(info.param)].name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + kStrangerNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryName, HostileDataFolder,
                         ::testing::Combine(::testing::Range<size_t>(0, DataFolderFiles::All().size()),
                                            ::testing::Values(Stranger::LinkOut, Stranger::DanglingLink, Stranger::Fifo,
                                                              Stranger::Folder)),
                         CaseName);

// The case of the report: a link at push/ made the game delete every message-like file where it led.
TEST_F(HostileDataFolder, ALinkAtThePushFolderDeletesNothingWhereItLeads) {
    fs::create_symlink(outside, data / "push");
    ASSERT_EQ(Play(data, "--headless --frames 300").status, 0);
    EXPECT_EQ(Slurp(outside / "mine.json"), R"({"b":"keep"})");
}

// What killed runs left behind goes at the next start; what is not ours stays.
TEST_F(HostileDataFolder, TheNextStartSweepsTemporariesOfOurNamesOnly) {
    for (const char* name : {".save_data.json~Ab12Cd", ".write-check-9xYz01", ".ProtectedPrefs.key~q1w2e3",
                             ".remote_config.json~000000", "notes.txt", ".notes.txt~abcdef"})
        std::ofstream(data / name) << "left";
    ASSERT_EQ(Play(data).status, 0);
    for (const char* gone :
         {".save_data.json~Ab12Cd", ".write-check-9xYz01", ".ProtectedPrefs.key~q1w2e3", ".remote_config.json~000000"})
        EXPECT_FALSE(fs::exists(data / gone)) << gone;
    for (const char* kept : {"notes.txt", ".notes.txt~abcdef"}) EXPECT_TRUE(fs::exists(data / kept)) << kept;
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_FALSE(DataFolderFiles::IsTemporary(e.path().filename().string())) << e.path();
}

bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The game started through `lexigrid` runs in the full program: a crash report names the file its code
// was mapped from (where its offsets can be looked up), not the name it was started under.
TEST_F(HostileDataFolder, ACrashReportNamesTheProgramFileTheCodeCameFrom) {
    const std::string dataDir = data.string();
    const char* argv[] = {LEXIGRID_EXECUTABLE, "--data-dir", dataDir.c_str(), "play",
                          "--headless",        "--frames",   "10000000",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, LEXIGRID_EXECUTABLE, &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The handlers are in place once SIGABRT has one (the last installed); then let the game run a little.
    for (int i = 0; i < 500 && !Catches(pid, SIGABRT); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGSEGV);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string report = Slurp(data / DataFolderFiles::kCrashReports);
    ASSERT_NE(report.find("Fatal signal SIGSEGV"), std::string::npos) << report;
    const std::string full = fs::path(LEXIGRID_FULL_EXECUTABLE).filename().string();
    const std::string stack = nlohmann::json::parse(report.substr(0, report.find('\n')))["stackTrace"];
    EXPECT_NE(stack.find("/" + full + "+0x"), std::string::npos) << stack;
    EXPECT_EQ(stack.find(std::string(LEXIGRID_EXECUTABLE) + "+0x"), std::string::npos) << stack;
}

}  // namespace
