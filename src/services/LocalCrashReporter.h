#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/DataFolderFiles.h"
#include "services/CrashReporter.h"

namespace services {

// Crash reports kept on this machine: one JSON line per report appended to a file in the data folder,
// {"time", "severity", "message", "stackTrace", "keys", "log"}. Severity is the current value of the
// "Log Severity" key. The file is rotated to <name>.1 when it grows past maxBytes.
class LocalCrashReporter : public CrashReporter {
public:
    static constexpr const char* kFileName = engine::DataFolderFiles::kCrashReports;
    static constexpr const char* kSeverityKey = "Log Severity";

    explicit LocalCrashReporter(std::filesystem::path file, std::size_t maxBytes = 1 << 20);

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void Log(std::string_view line) override;
    void RecordNonFatal(std::string_view message, std::string_view stackTrace) override;

    const std::filesystem::path& file() const { return file_; }

    // Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) append a report with the raw stack to
    // `file` before the process dies the usual way. Call once at start-up; a later call moves the file.
    static void InstallFatalSignalHandlers(const std::filesystem::path& file);

private:
    void Append(const std::string& line);

    std::filesystem::path file_;
    std::size_t maxBytes_;
    std::mutex mutex_;
    std::map<std::string, std::string> keys_;
    std::deque<std::string> breadcrumbs_;
};

}  // namespace services
