/*
 * Checks what CrashReportLog does with a message on two sides: the report a LocalCrashReporter
 * appends to a temporary file as a JSON line, and the line engine::Debug passes to its listeners.
 * The fixture installs both for each test and removes them afterwards, since the reporter and the
 * listeners are shared by the whole process. One test swaps in a reporter that throws, to see that
 * its failures end up as log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "services/CrashReportLog.h"
#include "services/LocalCrashReporter.h"

using StandardModule::CrashReportLog;

namespace {

// Each method throws its own text, so a logged failure shows which call was reached first.
class ThrowingReporter : public services::CrashReporter {
public:
    void SetCustomKey(std::string_view, std::string_view) override { throw std::runtime_error("keys offline"); }
    void Log(std::string_view) override { throw std::runtime_error("log offline"); }
    void RecordNonFatal(std::string_view, std::string_view) override { throw std::runtime_error("offline"); }
};

class CrashReportLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps tests that run at the same time from sharing a report file.
        file = std::filesystem::temp_directory_path() / ("lexigrid-crashlog-" + std::to_string(std::random_device{}()));
        services::CrashReporter::SetInstance(std::make_shared<services::LocalCrashReporter>(file));
        engine::Debug::SetEcho(false);
        // The callback captures this fixture, so TearDown has to remove it before the object goes.
        listener = engine::Debug::AddListener(
            [this](engine::LogType type, const std::string& line) { lines.emplace_back(type, line); });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        services::CrashReporter::SetInstance(nullptr);
        std::filesystem::remove(file);
    }
    // Reads the whole file again on each call, so indexes count from the start of the test. A
    // missing file gives an empty list, and a line that is not JSON throws, which fails the test.
    std::vector<nlohmann::json> Reports() {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path file;
    int listener = 0;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

// Must stay a real stack frame of its own: the trace test expects AppendStacktrace to leave out
// exactly this caller and begin with the one above it.
[[gnu::noinline]] std::string TraceFromHelper(const char* message) { return CrashReportLog::AppendStacktrace(message); }

}  // namespace

TEST_F(CrashReportLogTest, EachLevelLogsAndReportsWithItsSeverityAndTheCallersStack) {
    CrashReportLog::Error("[CAUGHT] Save to x failed : disk");
    CrashReportLog::Warn("careful");
    CrashReportLog::Debug("detail");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    const std::pair<const char*, engine::LogType> expected[] = {
        {"Error", engine::LogType::Error}, {"Warn", engine::LogType::Warning}, {"Debug", engine::LogType::Log}};
    const char* messages[] = {"[CAUGHT] Save to x failed : disk", "careful", "detail"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i]["severity"], expected[i].first);
        EXPECT_EQ(reports[i]["message"], messages[i]);
        EXPECT_EQ(reports[i]["keys"]["Log Severity"], expected[i].first);
        // GoogleTest turns a test into a class named after suite and test, with the code in
        // TestBody, so renaming this test changes the expected frame. rfind from position 0 is a
        // starts-with check.
        const std::string stack = reports[i]["stackTrace"];
        // The first frame is this test, the function that called Error.
        EXPECT_EQ(
            stack.rfind(" @ CrashReportLogTest_EachLevelLogsAndReportsWithItsSeverityAndTheCallersStack_Test:TestBody:",
                        0),
            0u)
            << stack;
        // Stops before indexing past the end if fewer lines were logged than reports made.
        ASSERT_LT(i, static_cast<int>(lines.size()));
        EXPECT_EQ(lines[i].first, expected[i].second);
        EXPECT_EQ(lines[i].second, messages[i]);
    }
}

TEST_F(CrashReportLogTest, KeysAndLogLinesTravelWithTheNextReportAndSeverityIsClearedAfter) {
    CrashReportLog::SetKey("level", "12");
    CrashReportLog::LogLine("[W] first line");
    CrashReportLog::Error("boom");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["keys"]["level"], "12");
    EXPECT_EQ(reports[0]["log"], nlohmann::json::array({"[W] first line"}));

    // This goes straight to the reporter, past CrashReportLog, so an empty severity shows that the
    // earlier Error call did not leave its key behind.
    services::CrashReporter::Instance()->RecordNonFatal("plain", "");
    reports = Reports();
    EXPECT_EQ(reports[1]["severity"], "");
    EXPECT_FALSE(reports[1]["keys"].contains("Log Severity"));
}

TEST_F(CrashReportLogTest, AppendStacktraceListsFramesFromTheCallersCallerAsQualifierMethodLine) {
    std::string trace = TraceFromHelper("msg");
    ASSERT_EQ(trace.rfind("msg @ ", 0), 0u) << trace;
    EXPECT_EQ(trace.find("TraceFromHelper"), std::string::npos) << trace;
    EXPECT_NE(trace.find(":TestBody:"), std::string::npos) << trace;
    // Every frame: " @ " qualifier-or-?? ":" method ":" line.
    std::regex frame(R"( @ [^@]+:[^:@]+:\d+)");
    // Drops the three letters of msg, leaving just the frames for the pattern to count. At least
    // two are expected: TestBody and something that called it.
    std::string rest = trace.substr(3);
    auto count = std::distance(std::sregex_iterator(rest.begin(), rest.end(), frame), std::sregex_iterator());
    EXPECT_GE(count, 2);
    std::smatch first;
    // A line number above zero shows that the frame was resolved to a source line.
    ASSERT_TRUE(std::regex_search(rest, first, std::regex(R"(:TestBody:(\d+))")));
    EXPECT_GT(std::stoi(first[1]), 0);
}

TEST_F(CrashReportLogTest, AFailingReporterIsLoggedNamingTheLevel) {
    services::CrashReporter::SetInstance(std::make_shared<ThrowingReporter>());
    CrashReportLog::Warn("w");
    CrashReportLog::SetKey("k", "v");
    CrashReportLog::LogLine("l");
    // Searches the whole list, because other lines may stand between the failures, and wants the
    // Error type with the exact text.
    auto has = [&](const std::string& text) {
        for (const auto& [type, line] : lines)
            if (type == engine::LogType::Error && line == text) return true;
        return false;
    };
    // The text is that of SetCustomKey, so Warn sets the severity key before it records the
    // report.
    EXPECT_TRUE(has("[CrashReportLog] Warn report failed: keys offline"));
    EXPECT_TRUE(has("[CrashReportLog] SetKey k = v failed: keys offline"));
    EXPECT_TRUE(has("[CrashReportLog] LogLine failed: log offline"));
}
