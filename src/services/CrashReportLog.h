#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// Error, warning and log lines for the crash reporter (services::CrashReporter::Instance()).
// Class-wide; safe from any thread; never throws.
class CrashReportLog {
public:
    static constexpr const char* kSeverityKey = "Log Severity";

    // Engine log at the matching level, then a non-fatal report tagged with the severity key.
    [[gnu::noinline]] static void Error(std::string_view message);
    [[gnu::noinline]] static void Warn(std::string_view message);
    [[gnu::noinline]] static void Debug(std::string_view message);
    static void SetKey(std::string_view key, std::string_view value);
    static void LogLine(std::string_view message);
    // message followed by " @ qualifier:method:line" for each frame of the caller's caller and beyond.
    [[gnu::noinline]] static std::string AppendStacktrace(std::string_view message);
};

}  // namespace StandardModule
