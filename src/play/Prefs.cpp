#include "play/Prefs.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace lexigrid {
namespace {

// -1: the store has not been read yet. The cache belongs to one data folder: a run (or a test) that
// switches folders reads the store again.
int32_t cached = -1;
std::filesystem::path cachedFolder;

bool CacheValid() { return cached >= 0 && cachedFolder == engine::Application::chosenPersistentDataPath(); }

}  // namespace

int32_t Prefs::unlockedLevel() {
    if (!CacheValid()) {
        cached = engine::ProtectedPrefs::GetInt(KEY_UNLOCKED_LEVEL, 0);
        if (cached < 0) cached = 0;
        cachedFolder = engine::Application::chosenPersistentDataPath();
    }
    return cached;
}

void Prefs::SetUnlockedLevel(int32_t value) {
    engine::ProtectedPrefs::SetInt(KEY_UNLOCKED_LEVEL, value);
    cached = value;
    cachedFolder = engine::Application::chosenPersistentDataPath();
}

}  // namespace lexigrid
