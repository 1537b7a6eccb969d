/*
 * Reads and writes single integers in the engine's PlayerPrefs, through one shared instance that
 * is created on first use and holds no copy of the values.
 */
#include "persistence/StoredValueHandler.h"

#include "engine/prefs/PlayerPrefs.h"

namespace StandardModule {

StoredValueHandler& StoredValueHandler::Instance() {
    static StoredValueHandler instance;
    return instance;
}

int32_t StoredValueHandler::GetCustomSavedValue(std::string_view key) { return engine::PlayerPrefs::GetInt(key, -1); }

void StoredValueHandler::SetCustomSavedValue(std::string_view key, int32_t value) {
    engine::PlayerPrefs::SetInt(key, value);
}

}  // namespace StandardModule
