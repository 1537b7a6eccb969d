#include "app/DataFolderClaim.h"

#include <iostream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"

namespace lexigrid {

int ClaimDataFolder(const std::string& command) {
    const std::string problem = engine::Application::CheckPersistentDataFolder();
    if (!problem.empty()) engine::Debug::LogWarning("[Application] " + problem);
    std::string why;
    if (!engine::Application::LockPersistentDataFolder(why)) {
        std::cerr << "lexigrid " << command << ": " << why << "\n";
        return 1;
    }
    // Held now, so no other game is writing there: what a killed run left behind can go.
    if (why.empty()) engine::DataFolderFiles::TidyAtStart(engine::Application::persistentDataPath());
    // An unusable folder was warned about already; nothing there needs protecting from a second game.
    if (!why.empty() && problem.empty()) engine::Debug::LogWarning("[Application] Data folder not locked: " + why);
    return 0;
}

}  // namespace lexigrid
