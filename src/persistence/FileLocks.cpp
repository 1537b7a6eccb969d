/*
 * Keeps one mutex-guarded flag per file kind, keyed by the kind's name. FileLoad sets it after a
 * failed read and FileSave checks it before writing.
 */
#include "persistence/FileLocks.h"

namespace StandardModule {

FileLocks::FileLocks() { Reset(); }

void FileLocks::Reset() {
    std::lock_guard lock(mutex_);
    lockDict.clear();
    for (auto kind : Constants::kAllFileTypes) lockDict[Constants::FileTypeName(kind)] = false;
}

void FileLocks::LockFile(Constants::FileType file) {
    std::lock_guard lock(mutex_);
    lockDict[Constants::FileTypeName(file)] = true;
}

void FileLocks::UnlockFile(Constants::FileType file) {
    std::lock_guard lock(mutex_);
    lockDict[Constants::FileTypeName(file)] = false;
}

bool FileLocks::IsFileLocked(Constants::FileType file) const {
    std::lock_guard lock(mutex_);
    // A name not in the map counts as unlocked, and looking it up adds no entry.
    auto it = lockDict.find(Constants::FileTypeName(file));
    return it != lockDict.end() && it->second;
}

}  // namespace StandardModule
