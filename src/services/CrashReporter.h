#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace services {

// The crash reporter as the game sees it. Implementations must be safe to call from any thread.
// Calls may throw; callers that must not fail catch.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    // A custom key attached to every later report (an empty value clears it).
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    // A breadcrumb line kept with the next reports.
    virtual void Log(std::string_view line) = 0;
    // A non-fatal error; the report's full text is message followed by stackTrace.
    virtual void RecordNonFatal(std::string_view message, std::string_view stackTrace) = 0;

    // The reporter in use: the one set last, else a LocalCrashReporter in the persistent data folder.
    static std::shared_ptr<CrashReporter> Instance();
    // Replace it (tests, or another backend); nullptr returns to the default.
    static void SetInstance(std::shared_ptr<CrashReporter> reporter);
};

}  // namespace services
