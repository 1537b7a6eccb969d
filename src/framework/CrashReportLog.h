#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// Error, warning and log lines for the crash reporter. Class-wide; safe from any thread.
class CrashReportLog {
public:
    static void Error(std::string_view message);
    static void Warn(std::string_view message);
    static void Debug(std::string_view message);
    static void SetKey(std::string_view key, std::string_view value);
    static void LogLine(std::string_view message);
    static std::string AppendStacktrace(std::string_view message);
};

}  // namespace StandardModule
