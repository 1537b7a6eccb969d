/*
 * Starts the built program through the shell and checks its top-level options: help, version and
 * wrong usage. The helper sends both output streams to files in a scratch folder, reads them back
 * and deletes the folder, so runs share no data. The tests look only at the status and the two
 * texts it returns.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application.h"

namespace {

// The status stays -1 when the program did not exit by itself, for example after a signal, so it
// matches no expected value.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built program with `args` (already shell-quoted where needed), in a scratch data folder.
Outcome Lexigrid(const std::string& args) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lexigrid-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Input comes from /dev/null, so the program cannot sit waiting for a terminal. The
    // executable's path is a macro that expands to a string literal and joins its neighbours.
    const std::string command = "XDG_DATA_HOME='" + dir.string() + "' '" LEXIGRID_EXECUTABLE "' " + args + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
    Outcome r;
    int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    // Both streams must have been read by now, as they lie in this folder.
    fs::remove_all(dir);
    return r;
}

TEST(CommandLine, HelpAndVersion) {
    for (const char* flag : {"--help", "-h"}) {
        Outcome r = Lexigrid(flag);
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_NE(r.out.find("Usage: lexigrid"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    Outcome v = Lexigrid("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "lexigrid " + engine::Application::version() + "\n");
}

TEST(CommandLine, BadUsageExitsWithTwoAndOneClearLine) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The last two options stand at the end of the command line, so no value follows them.
    for (const Case& c : {Case{"--bogus", "unknown option '--bogus'"}, Case{"-x", "unknown option '-x'"},
                          Case{"frobnicate", "unknown command 'frobnicate'"},
                          Case{"--data-dir", "--data-dir needs a path"}, Case{"--config", "--config needs a path"}}) {
        Outcome r = Lexigrid(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // One newline means one finished line: neither a usage text after the message nor a
        // message without its end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

}  // namespace
