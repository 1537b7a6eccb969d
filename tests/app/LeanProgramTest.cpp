// lexigrid runs generate and words, help and the version itself and hands every other command line to
// lexigrid-full.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "support/LoadedLibraries.h"

namespace {

namespace fs = std::filesystem;

TEST(LeanProgram, AnswersEveryCommandLineAsTheFullProgramDoes) {
    for (const char* args :
         {"", "--help", "-h", "--version", "--bogus", "bogus", "--data-dir", "--assets /nonexistent generate",
          "--config /nonexistent generate", "generate --seed 7 --count 3 --format json", "generate --rows 0",
          "generate --help", "words --stats", "words", "play --help", "ui-gallery --help", "push"}) {
        // A machine without a display: no window opens for the bare command.
        const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY";
        const ProgramRun lean = ProgramRun::Of(args, environment);
        const ProgramRun full = ProgramRun::OfProgram(LEXIGRID_FULL_EXECUTABLE, args, environment);
        EXPECT_EQ(lean.status, full.status) << args;
        EXPECT_EQ(lean.out, full.out) << args;
        EXPECT_EQ(lean.err, full.err) << args;
    }
}

// What the dynamic loader would load, read without running the program.
std::string LoadedLibrariesOf(const std::string& program) {
    const LoadedLibraries loaded = LoadedLibraries::Of(program);
    EXPECT_EQ(loaded.status, 0) << program;
    return loaded.list;
}

// Whether the program names a dynamic loader at all; one that does not is linked statically.
bool NamesADynamicLoader(const std::string& program) {
    std::ifstream in(program, std::ios::binary);
    Elf64_Ehdr header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    EXPECT_TRUE(in && std::equal(ELFMAG, ELFMAG + SELFMAG, header.e_ident)) << program;
    for (int i = 0; in && i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + static_cast<uint64_t>(i) * header.e_phentsize));
        in.read(reinterpret_cast<char*>(&segment), sizeof segment);
        if (in && segment.p_type == PT_INTERP) return true;
    }
    return false;
}

TEST(LeanProgram, LoadsNoWindowNetworkOrDatabaseLibrary) {
    // Linked statically, it loads no library; with the sanitizers, it is linked dynamically.
    if (NamesADynamicLoader(LEXIGRID_EXECUTABLE)) {
        const std::string lean = LoadedLibrariesOf(LEXIGRID_EXECUTABLE);
        EXPECT_NE(lean.find("libc.so"), std::string::npos) << lean;
        for (const char* library : {"libSDL2", "libcurl", "libsqlite3", "libcrypto", "libpng", "libzip", "libdw"})
            EXPECT_EQ(lean.find(library), std::string::npos) << library << " in\n" << lean;
    }
    // The same reading of the full program shows them.
    ASSERT_TRUE(NamesADynamicLoader(LEXIGRID_FULL_EXECUTABLE));
    const std::string full = LoadedLibrariesOf(LEXIGRID_FULL_EXECUTABLE);
    EXPECT_NE(full.find("libSDL2"), std::string::npos) << full;
    EXPECT_NE(full.find("libcurl"), std::string::npos) << full;
}

// A copy of the lean program alone in a scratch folder, with `full` (when given) beside it as the full program.
struct LoneProgram {
    fs::path dir = fs::temp_directory_path() / ("lexigrid-lone-" + std::to_string(::getpid()));
    fs::path program = dir / "lexigrid";

    LoneProgram() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(LEXIGRID_EXECUTABLE, program);
    }
    ~LoneProgram() { fs::remove_all(dir); }

    void PutFullProgram(const std::string& text, fs::perms perms) {
        const fs::path full = dir / "lexigrid-full";
        std::ofstream(full) << text;
        fs::permissions(full, perms);
    }

    ProgramRun Run(const std::string& args, const std::string& environment = "") const {
        return ProgramRun::OfProgram(program.string(), args, environment);
    }
};

TEST(LeanProgram, RunsItsOwnCommandsAloneAndNamesAMissingFullProgram) {
    LoneProgram lone;
    const ProgramRun board = lone.Run("generate --seed 3 --format json");
    EXPECT_EQ(board.status, 0) << board.err;
    EXPECT_NE(board.out.find("\"boardCharacters\""), std::string::npos) << board.out;

    // Help and the version need no other program.
    for (const char* args : {"--version", "--help", "--data-dir /nonexistent --help"}) {
        const ProgramRun answer = lone.Run(args);
        EXPECT_EQ(answer.status, 0) << args << ": " << answer.err;
        EXPECT_NE(answer.out.find("lexigrid"), std::string::npos) << args;
    }
    EXPECT_NE(lone.Run("--help").out.find("ui-gallery"), std::string::npos);

    const std::string where = (lone.dir / "lexigrid-full").string();
    const ProgramRun missing = lone.Run("push a=b");
    EXPECT_EQ(missing.status, 127);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "lexigrid: cannot start " + where + ": No such file or directory\n");

    lone.PutFullProgram("not a program", fs::perms::owner_read | fs::perms::owner_write);
    const ProgramRun unusable = lone.Run("play");
    EXPECT_EQ(unusable.status, 126);
    EXPECT_EQ(unusable.err, "lexigrid: cannot start " + where + ": Permission denied\n");
}

TEST(LeanProgram, HandsOverTheSameArgumentsAndEnvironment) {
    LoneProgram lone;
    lone.PutFullProgram(
        "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\necho \"mark=$LEXIGRID_TEST_MARK\"\nexit 7\n",
        fs::perms::owner_all);
    const ProgramRun r = lone.Run("--data-dir '/tmp/a b' play --headless '' 'x  y'", "LEXIGRID_TEST_MARK=here");
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_EQ(r.out, "[--data-dir]\n[/tmp/a b]\n[play]\n[--headless]\n[]\n[x  y]\nmark=here\n");
}

// Whether process `pid` has a handler of its own for `signal` (the SigCgt mask of /proc/PID/status).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(LeanProgram, AFatalSignalInGenerateLeavesACrashReport) {
    const fs::path data = fs::temp_directory_path() / ("lexigrid-lean-crash-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // generate waits for its words on a pipe this test holds open, its handlers installed by then.
    int words[2];
    ASSERT_EQ(::pipe(words), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, words[0], 0);
    posix_spawn_file_actions_addclose(&actions, words[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string dataDir = data.string();
    const char* argv[] = {LEXIGRID_EXECUTABLE, "--data-dir", dataDir.c_str(), "generate", "--words-file", "-", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, LEXIGRID_EXECUTABLE, &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(words[0]);
    // The program's handlers are in place once SIGABRT has one too: it is the last it installs, and a
    // sanitizer's own early SIGSEGV handler must not be taken for them.
    for (int i = 0; i < 500 && !Catches(pid, SIGABRT); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGSEGV);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(words[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    std::stringstream report;
    report << std::ifstream(data / "crash_reports.jsonl").rdbuf();
    EXPECT_NE(report.str().find("\"message\":\"Fatal signal SIGSEGV\""), std::string::npos) << report.str();
    fs::remove_all(data);
}

}  // namespace
