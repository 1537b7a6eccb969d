#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include "engine/core/DataFolderFiles.h"

namespace engine {

// The player's key-value settings, kept in an SQLite database in the persistent data folder.
//
// Every Set/Delete is its own committed, synced transaction: once it returns, the value survives a
// crash or a power cut. A database shown to be damaged (the integrity check fails, not a database) is
// logged and moved aside next to itself, with whatever rows could still be read copied into a fresh one.
// One that only cannot be written (read-only folder, full disk, I/O error) stays where it is and is read
// as it is, and the failed writes are logged; with nothing readable the settings live in memory for this
// run. The file is private to the player (0600). Safe to call from any thread.
//
// A value has one type; getting it as another type yields the default, as does a missing key.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = DataFolderFiles::kPlayerPrefs;

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable when they return; Save folds the write-ahead log into the main file.
    static void Save();

    // The database in use (opened on first use under Application::persistentDataPath()).
    static std::filesystem::path databasePath();
    // Closes the database; the next call opens it again under the current persistent data path.
    static void Close();
};

}  // namespace engine
