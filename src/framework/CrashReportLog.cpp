/*
 * Sends messages, keys and log lines to the crash reporter, and logs the exceptions it throws
 * through engine::Debug. Error, Warn and Debug differ only in log type and severity text: each
 * captures its stack and passes it to Report, which records it as a non-fatal report.
 */
#include "framework/CrashReportLog.h"

#include <exception>
#include <mutex>

#include "engine/Debug.h"
#include "services/CrashReporter.h"
#include "services/StackTrace.h"

namespace StandardModule {
namespace {

// The severity key is set, used and cleared around one report; reports from two threads must not mix.
std::mutex reportMutex;

// Kept out of line so that it has a stack frame of its own, which the added 1 accounts for.
// Inlining it would shift where the trace starts.
[[gnu::noinline]] std::string FormatFrames(std::size_t skip) {
    std::string out;
    for (const auto& frame : services::StackTrace::Capture(skip + 1)) {
        out += " @ ";
        out += frame.qualifier.empty() ? "??" : frame.qualifier;
        out += ':';
        out += frame.method.empty() ? "??" : frame.method;
        out += ':';
        out += std::to_string(frame.line);
    }
    return out;
}

// skip counts frames above Report's caller: 1 drops Error/Warn/Debug so the trace starts at their caller.
void Report(engine::LogType type, const char* level, std::string_view message, std::string stack) {
    // Written before the reporter is touched, so the message is in the log even if reporting
    // fails.
    engine::Debug::Write(type, message);
    try {
        auto reporter = services::CrashReporter::Instance();
        std::lock_guard lock(reportMutex);
        reporter->SetCustomKey(CrashReportLog::kSeverityKey, level);
        try {
            reporter->RecordNonFatal(message, stack);
        } catch (...) {
            // The severity is cleared on failure too, or it would stay set for whatever is
            // reported next. The rethrow lets the outer handlers log the cause.
            reporter->SetCustomKey(CrashReportLog::kSeverityKey, "");
            throw;
        }
        reporter->SetCustomKey(CrashReportLog::kSeverityKey, "");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[CrashReportLog] ") + level + " report failed: " + e.what());
    } catch (...) {
        engine::Debug::LogError(std::string("[CrashReportLog] ") + level + " report failed: unknown error");
    }
}

}  // namespace

// Frames: 0 = FormatFrames' capture, 1 = Error, 2 = Error's caller, which is where a report starts.
void CrashReportLog::Error(std::string_view message) {
    // FormatFrames runs here as an argument, before Report is entered, so Report is not among the
    // captured frames.
    Report(engine::LogType::Error, "Error", message, FormatFrames(1));
}

void CrashReportLog::Warn(std::string_view message) {
    Report(engine::LogType::Warning, "Warn", message, FormatFrames(1));
}

void CrashReportLog::Debug(std::string_view message) {
    Report(engine::LogType::Log, "Debug", message, FormatFrames(1));
}

void CrashReportLog::SetKey(std::string_view key, std::string_view value) {
    try {
        services::CrashReporter::Instance()->SetCustomKey(key, value);
    } catch (const std::exception& e) {
        // Logs directly rather than through Error, which would call the failing reporter again.
        engine::Debug::LogError("[CrashReportLog] SetKey " + std::string(key) + " = " + std::string(value) +
                                " failed: " + e.what());
    }
}

void CrashReportLog::LogLine(std::string_view message) {
    try {
        services::CrashReporter::Instance()->Log(message);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[CrashReportLog] LogLine failed: ") + e.what());
    }
}

std::string CrashReportLog::AppendStacktrace(std::string_view message) {
    return std::string(message) + FormatFrames(2);
}

}  // namespace StandardModule
