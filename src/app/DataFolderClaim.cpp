/*
 * Checks and locks the data folder before a command uses it, returning 0 to go on or 1 to stop. A
 * folder problem only warns.
 */
#include "app/DataFolderClaim.h"

#include <iostream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"

namespace lexigrid {

int ClaimDataFolder(const std::string& command) {
    if (const std::string problem = engine::Application::CheckPersistentDataFolder(); !problem.empty())
        engine::Debug::LogWarning("[Application] " + problem);
    std::string why;
    // A refused lock stops the command; success with a reason given means running without a lock.
    if (!engine::Application::LockPersistentDataFolder(why)) {
        std::cerr << "lexigrid " << command << ": " << why << "; close it first, or give another --data-dir\n";
        return 1;
    }
    if (!why.empty()) engine::Debug::LogWarning("[Application] Data folder not locked: " + why);
    return 0;
}

}  // namespace lexigrid
