/*
 * Checks the crash reporter from outside and inside a process. For fatal signals a forked child
 * installs the handlers and raises SIGSEGV, while the parent waits for it and then looks at the
 * exit status and the report file. The last test calls the reporter directly to check its JSON
 * lines and the rotation by size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/LocalCrashReporter.h"

namespace {

// The folder in the path does not exist yet, so a test that needs it beforehand has to create it.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("lexigrid-") + name + "-" + std::to_string(std::random_device{}())) / "reports.jsonl";
}

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Kept out of line so that it stays a frame of its own in the reported stack.
[[gnu::noinline]] void Crash() { raise(SIGSEGV); }

}  // namespace

TEST(LocalCrashReporter, FatalSignalAppendsAReportWithTheStackAndTheProcessStillDies) {
    auto file = TempFile("fatal");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        services::LocalCrashReporter::InstallFatalSignalHandlers(file);
        Crash();
        // Reached only if the signal did not kill the child; the normal exit then fails the
        // WIFSIGNALED check. _exit also keeps the child from running the test program's exit
        // handlers.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << std::hex << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["severity"], "Fatal");
    EXPECT_EQ(lines[0]["message"], "Fatal signal SIGSEGV");
    const std::string stack = lines[0]["stackTrace"];
    EXPECT_EQ(stack.rfind(" @ ", 0), 0u);
    // Each frame starts with an @, so this asks for at least three frames.
    EXPECT_GE(std::count(stack.begin(), stack.end(), '@'), 3);
    std::filesystem::remove_all(file.parent_path());
}

// A FIFO at the report file's name must not keep a crashed program in its handler: it dies at once,
// without a report.
TEST(LocalCrashReporter, AFifoAtTheReportFileDoesNotHoldTheCrashedProgram) {
    auto file = TempFile("fifo");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        services::LocalCrashReporter::InstallFatalSignalHandlers(file);
        Crash();
        _exit(0);
    }
    int status = 0;
    // Polls for about 5 seconds (500 times 10 ms), since a plain waitpid would hang along with the
    // child. Opening a FIFO for writing normally blocks until a reader comes.
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the loop has already reaped the child, kill fails and status keeps the value read there.
    // Otherwise the child is still running and must be killed and reaped.
    if (kill(child, 0) == 0 && waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the crashed program waits on the FIFO";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << std::hex << status;
    std::filesystem::remove_all(file.parent_path());
}

TEST(LocalCrashReporter, ReportsAreJsonLinesAndTheFileRotatesWhenFull) {
    auto file = TempFile("rotate");
    services::LocalCrashReporter reporter(file, 400);
    // The report takes its severity from this key.
    reporter.SetCustomKey("Log Severity", "Error");
    reporter.RecordNonFatal("first \"quoted\" \xff", " @ a:b:1");
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["severity"], "Error");
    EXPECT_EQ(lines[0]["message"], "first \"quoted\" \xEF\xBF\xBD");
    EXPECT_EQ(lines[0]["stackTrace"], " @ a:b:1");
    // Five messages of 100 characters exceed the limit of 400 bytes by themselves, so at least one
    // rotation has to happen.
    for (int i = 0; i < 5; ++i) reporter.RecordNonFatal(std::string(100, 'x'), "");
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".1"));
    EXPECT_LE(std::filesystem::file_size(file), 400u);
    std::filesystem::remove_all(file.parent_path());
}
