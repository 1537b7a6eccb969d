/*
 * Points the application at a temporary folder of this process, removes that folder at exit, and
 * turns off log echo and crash reporting.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "PersistenceFuzz.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "services/CrashReporter.h"

namespace fuzzing {
namespace {

class SilentReporter : public services::CrashReporter {
public:
    void SetCustomKey(std::string_view, std::string_view) override {}
    void Log(std::string_view) override {}
    void RecordNonFatal(std::string_view, std::string_view) override {}
};

}  // namespace

void SetUpQuietDataFolder() {
    // The process id keeps parallel runs apart. Being static, the path needs no capture in the
    // exit handler, which std::atexit could not accept.
    static const auto dir = std::filesystem::temp_directory_path() / ("lexigrid-fuzz-" + std::to_string(getpid()));
    engine::Application::SetPersistentDataPath(dir);
    std::atexit([] {
        std::error_code ec;
        // The error_code overload reports failure without throwing during exit.
        std::filesystem::remove_all(dir, ec);
    });
    engine::Debug::SetEcho(false);
    services::CrashReporter::SetInstance(std::make_shared<SilentReporter>());
}

}  // namespace fuzzing
