#include "framework/CrashReportLog.h"

#include "engine/Debug.h"

// First cut: lines go to the engine log only; the crash-reporter relay comes with the persistence work.
namespace StandardModule {

void CrashReportLog::Error(std::string_view message) { engine::Debug::LogError(message); }
void CrashReportLog::Warn(std::string_view message) { engine::Debug::LogWarning(message); }
void CrashReportLog::Debug(std::string_view message) { engine::Debug::Log(message); }
void CrashReportLog::SetKey(std::string_view, std::string_view) {}
void CrashReportLog::LogLine(std::string_view message) { engine::Debug::Log(message); }
std::string CrashReportLog::AppendStacktrace(std::string_view message) { return std::string(message); }

}  // namespace StandardModule
