/*
 * Answers the dependency check from one stored task: the first request creates and completes it on
 * the spot, later ones return it again, and checkLock guards both. Until that first request the
 * check counts as not completed.
 */
#include "framework/MoskRemoteServices.h"

#include <mutex>
#include <optional>

#include "engine/base/Debug.h"

namespace StandardModule {

namespace {
std::mutex checkLock;
std::optional<services::ServiceTask<MoskRemoteServices::DependencyStatus>> check;
}  // namespace

services::ServiceTask<MoskRemoteServices::DependencyStatus> MoskRemoteServices::CheckAndFixDependenciesAsync() {
    std::lock_guard lock(checkLock);
    if (!check) {
        check.emplace();
        check->SetResult(DependencyStatus::Available);
    }
    return *check;
}

bool MoskRemoteServices::DependencyCheckCompleted() {
    std::lock_guard lock(checkLock);
    return check && check->IsCompleted();
}

void MoskRemoteServices::OnApplicationQuit() {
    engine::Debug::LogWarning("[MoskRemoteServices] Disposing the remote services.");
}

}  // namespace StandardModule
