/*
 * Passes the collected error text to the crash log in one call.
 */
#include "persistence/ObscuredDataUtils.h"

#include "services/CrashReportLog.h"

namespace StandardModule {

void ObscuredDataUtils::ReportErrors(const std::string& errors) { CrashReportLog::Error(errors); }

}  // namespace StandardModule
