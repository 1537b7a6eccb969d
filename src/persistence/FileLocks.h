#pragma once
#include <map>
#include <mutex>
#include <string>

#include "persistence/Constants.h"

namespace StandardModule {

// Kinds whose load failed this run: their files must not be overwritten with data built without them.
// In memory only; every kind starts unlocked at launch.
class FileLocks {
public:
    FileLocks();

    void LockFile(Constants::FileType file);
    void UnlockFile(Constants::FileType file);
    bool IsFileLocked(Constants::FileType file) const;
    // Every kind unlocked again (tests; a new launch).
    void Reset();

    std::map<std::string, bool> lockDict;

private:
    mutable std::mutex mutex_;
};

}  // namespace StandardModule
