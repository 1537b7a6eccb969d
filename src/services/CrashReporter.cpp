/*
 * Holds the process-wide crash reporter behind a mutex and builds the local one on first use.
 * Callers get their own shared_ptr, so a reporter replaced by SetInstance lives on until its last
 * user lets go.
 */
#include "services/CrashReporter.h"

#include <mutex>

#include "engine/core/Application.h"
#include "services/LocalCrashReporter.h"

namespace services {
namespace {

std::mutex instanceMutex;
std::shared_ptr<CrashReporter> instance;

}  // namespace

std::shared_ptr<CrashReporter> CrashReporter::Instance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) {
        instance = std::make_shared<LocalCrashReporter>(engine::Application::persistentDataPath() /
                                                        LocalCrashReporter::kFileName);
    }
    return instance;
}

void CrashReporter::SetInstance(std::shared_ptr<CrashReporter> reporter) {
    std::lock_guard lock(instanceMutex);
    instance = std::move(reporter);
}

}  // namespace services
