#include "services/CrashReportLog.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/base/Debug.h"
#include "services/CrashReporter.h"
#include "services/StackTrace.h"

namespace StandardModule {
namespace {

// The severity key is set, used and cleared around one report; reports from two threads must not mix.
std::mutex reportMutex;

// The frames from the one holding `anchor` (a return address taken by the caller), dropping `extra`
// more. Finding the anchor keeps this right whatever wrappers (inlining, sanitizers) add below it.
[[gnu::noinline]] std::string FormatFrames(void* anchor, std::size_t extra, std::size_t fallbackSkip) {
    std::vector<void*> addresses = services::StackTrace::CaptureAddresses(0, 96);
    auto found = std::find(addresses.begin(), addresses.end(), anchor);
    std::size_t first =
        found != addresses.end() ? static_cast<std::size_t>(found - addresses.begin()) + extra : fallbackSkip;
    addresses.erase(addresses.begin(),
                    addresses.begin() + static_cast<std::ptrdiff_t>(std::min(first, addresses.size())));
    std::string out;
    for (const auto& frame : services::StackTrace::Symbolize(addresses)) {
        out += " @ ";
        out += frame.qualifier.empty() ? "??" : frame.qualifier;
        out += ':';
        out += frame.method.empty() ? "??" : frame.method;
        out += ':';
        out += std::to_string(frame.line);
    }
    return out;
}

void Report(engine::LogType type, const char* level, std::string_view message, std::string stack) {
    engine::Debug::Write(type, message);
    try {
        auto reporter = services::CrashReporter::Instance();
        std::lock_guard lock(reportMutex);
        reporter->SetCustomKey(CrashReportLog::kSeverityKey, level);
        try {
            reporter->RecordNonFatal(message, stack);
        } catch (...) {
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

// A report's stack starts at the function that called Error (the third frame counting AppendStacktrace
// and Error); without the anchor: FormatFrames and Error are skipped.
void CrashReportLog::Error(std::string_view message) {
    Report(engine::LogType::Error, "Error", message, FormatFrames(__builtin_return_address(0), 0, 2));
}

void CrashReportLog::Warn(std::string_view message) {
    Report(engine::LogType::Warning, "Warn", message, FormatFrames(__builtin_return_address(0), 0, 2));
}

void CrashReportLog::Debug(std::string_view message) {
    Report(engine::LogType::Log, "Debug", message, FormatFrames(__builtin_return_address(0), 0, 2));
}

void CrashReportLog::SetKey(std::string_view key, std::string_view value) {
    try {
        services::CrashReporter::Instance()->SetCustomKey(key, value);
    } catch (const std::exception& e) {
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
    // The caller's caller: one frame past the one AppendStacktrace returns into.
    return std::string(message) + FormatFrames(__builtin_return_address(0), 1, 3);
}

}  // namespace StandardModule
