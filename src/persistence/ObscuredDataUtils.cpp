#include "persistence/ObscuredDataUtils.h"

#include "framework/CrashReportLog.h"

namespace StandardModule {

void ObscuredDataUtils::ReportErrors(const std::string& errors) { CrashReportLog::Error(errors); }

}  // namespace StandardModule
