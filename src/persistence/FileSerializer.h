#pragma once
#include <shared_mutex>
#include <string>

#include "persistence/Constants.h"
#include "persistence/FileLocks.h"

namespace StandardModule {

// Paths of the data files, the one lock shared by all enciphered reads and writes, and the deletes.
class FileSerializer {
public:
    // The persistent data folder followed by "/".
    static std::string PathPersistentData();
    // Readers share it, a write excludes everything else. Not recursive: never take it twice.
    static std::shared_mutex& CacheLock();
    static StandardModule::FileLocks& FileLocks();

    // PathPersistentData() (or nothing) followed by the kind's file name; the prefix alone for kinds
    // without a file.
    static std::string GetFilePath(Constants::FileType file, bool includePersistentDataPath);
    static bool FileExists(const std::string& filePath);

    static void DeleteAllSavedPlayerFiles();
    static void DeletePrimarySavedPlayerFiles();
    // Removes one file; a missing one is passed over, a failure is logged. True when a file was removed.
    static bool DeleteFile(const std::string& filePath);
};

}  // namespace StandardModule
