#include "persistence/FileSerializer.h"

#include <sys/stat.h>

#include <exception>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "persistence/FileIO.h"
#include "persistence/FileSave.h"
#include "persistence/Legacy.h"

namespace StandardModule {

std::string FileSerializer::PathPersistentData() {
    // Read on each call: the data folder may be chosen after the first use (--data-dir, tests).
    return engine::Application::persistentDataPath().string() + "/";
}

std::shared_mutex& FileSerializer::CacheLock() {
    static std::shared_mutex lock;
    return lock;
}

StandardModule::FileLocks& FileSerializer::FileLocks() {
    static StandardModule::FileLocks locks;
    return locks;
}

std::string FileSerializer::GetFilePath(Constants::FileType file, bool includePersistentDataPath) {
    std::string prefix = includePersistentDataPath ? PathPersistentData() : std::string();
    return prefix + std::string(Constants::FileName(file));
}

bool FileSerializer::FileExists(const std::string& filePath) {
    struct stat info {};
    return ::stat(filePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileSerializer::DeleteFile(const std::string& filePath) {
    try {
        return FileIO::DeleteIfExists(filePath);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[FileSerializer] ") + e.what());
        return false;
    }
}

void FileSerializer::DeleteAllSavedPlayerFiles() {
    const std::string prefix = PathPersistentData();
    const std::string folder = engine::Application::persistentDataPath().string();
    DeleteFile(Legacy::GetEarly2021GamePath());
    DeleteFile(Legacy::GetEarly2021FileSavePath());
    DeleteFile(FileSave::GetSaveFilePath(true));
    for (const char* name :
         {"players.json", "user_data.json", "user_chests.json", "user_deals.json", "user_match_history.json",
          "user_quests.json", "user_sales.json", "user_emotedeals.json"}) {
        DeleteFile(prefix + name);
    }
    DeleteFile(folder + "/gamedata.save");
    DeleteFile(folder + "/gde.save");
    // The save path without the data folder ("/gde.save") would name a file at the root of the file
    // system, which is not ours to delete; it is left alone.
}

void FileSerializer::DeletePrimarySavedPlayerFiles() {
    const std::string prefix = PathPersistentData();
    DeleteFile(Legacy::GetEarly2021GamePath());
    DeleteFile(FileSave::GetSaveFilePath(true));
    DeleteFile(Legacy::GetEarly2021FileSavePath());
    DeleteFile(prefix + "players.json");
    DeleteFile(prefix + "user_data.json");
}

}  // namespace StandardModule
