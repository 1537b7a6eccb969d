// lexigrid runs generate and words itself and hands every other command line to lexigrid-full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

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
std::string LoadedLibraries(const std::string& program) {
    const ProgramRun r = ProgramRun::OfProgram(program, "", "LD_TRACE_LOADED_OBJECTS=1");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(LeanProgram, LoadsNoWindowNetworkOrDatabaseLibrary) {
    const std::string lean = LoadedLibraries(LEXIGRID_EXECUTABLE);
    EXPECT_NE(lean.find("libc.so"), std::string::npos) << lean;
    for (const char* library : {"libSDL2", "libcurl", "libsqlite3", "libcrypto", "libpng", "libzip", "libdw"})
        EXPECT_EQ(lean.find(library), std::string::npos) << library << " in\n" << lean;
    // The same reading of the full program shows them.
    const std::string full = LoadedLibraries(LEXIGRID_FULL_EXECUTABLE);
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

    const std::string where = (lone.dir / "lexigrid-full").string();
    const ProgramRun missing = lone.Run("--version");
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

}  // namespace
