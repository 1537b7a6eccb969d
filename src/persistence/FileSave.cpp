/*
 * Holds at most one pending text per file kind and writes these out on each flush. A text goes
 * from PerformSave through the check for empty data to WriteEnciphered, which enciphers it, writes
 * the temporary file and then replaces the target if there is room. Loads ask PendingSave first,
 * so they see a save before it reaches the disk; a text not yet flushed exists only in memory.
 */
#include "persistence/FileSave.h"

#include <sys/statvfs.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "persistence/Crypto.h"
#include "persistence/FileIO.h"
#include "persistence/FileSerializer.h"
#include "persistence/InvalidDataError.h"
#include "services/CrashReportLog.h"

namespace StandardModule {
namespace {

// Held only around operations on the map, never across a disk write, so Save does not wait for
// files while a flush is running.
std::mutex queueMutex;
std::map<Constants::FileType, std::string> saveQueue;

std::mutex spaceMutex;
std::function<double()> spaceQuery;

std::string Describe(Constants::FileType fileType, const std::string& path) {
    return "File Type: " + Constants::FileTypeName(fileType) + ", Path: " + path;
}

}  // namespace

std::string FileSave::GetSaveFilePath(bool includePersistent) {
    return (includePersistent ? engine::Application::persistentDataPath().string() : std::string()) + "/gde.save";
}

std::string FileSave::GetRemoteSaveFilePath(bool includePersistent) { return GetSaveFilePath(includePersistent); }

std::string FileSave::KindPath(Constants::FileType file) { return FileSerializer::GetFilePath(file, true); }

std::string FileSave::NullDataMessage(Constants::FileType fileType, const std::string& path) {
    return "Tried to save data, but data was null! " + Describe(fileType, path);
}

void FileSave::Save(Constants::FileType file, std::string data, bool) {
    std::lock_guard lock(queueMutex);
    saveQueue[file] = std::move(data);
}

std::map<Constants::FileType, std::string> FileSave::PendingSaves() {
    std::lock_guard lock(queueMutex);
    return saveQueue;
}

std::optional<std::string> FileSave::PendingSave(Constants::FileType file) {
    std::lock_guard lock(queueMutex);
    auto it = saveQueue.find(file);
    if (it == saveQueue.end()) return std::nullopt;
    return it->second;
}

void FileSave::ClearSaveQueue() {
    std::lock_guard lock(queueMutex);
    saveQueue.clear();
}

void FileSave::FlushSaveQueue() {
    // Written from a copy: the queue keeps answering loads until the texts are on disk.
    auto pending = PendingSaves();
    for (const auto& [kind, text] : pending) {
        try {
            PerformSave(kind, text);
        } catch (const std::exception& e) {
            // Such a text would fail on every flush; it is dropped rather than kept for ever.
            engine::Debug::LogError(std::string("Save Failed : ") + e.what());
        }
    }
    std::lock_guard lock(queueMutex);
    for (const auto& [kind, text] : pending) {
        auto it = saveQueue.find(kind);
        // A text queued during the writes differs from the copy and stays for the next flush: if
        // "A" was written and "B" arrived meanwhile, "B" is kept.
        if (it != saveQueue.end() && it->second == text) saveQueue.erase(it);
    }
}

bool FileSave::SaveEncryptedText(Constants::FileType fileType, const std::string& text, const std::string& path) {
    // A record whose members are all null or default serialises to "{}", so this keeps it from
    // replacing a file that holds data.
    if (text == "{}" || text == "[]" || text.empty())
        throw InvalidDataError("Tried to save data, but data was empty! " + Describe(fileType, path));
    return WriteEnciphered(fileType, text, path);
}

bool FileSave::WriteEnciphered(Constants::FileType fileType, std::string_view plaintext,
                               const std::string& saveFilePath) {
    const std::string key = Crypto::GetFileKey(fileType);
    if (FileSerializer::FileLocks().IsFileLocked(fileType)) return false;

    // Spans both writes, because every save to this target uses the same temporary name and two
    // threads would otherwise overwrite each other's file.
    std::unique_lock lock(FileSerializer::CacheLock());
    try {
        // The target is replaced from the bytes held here, not read back from the temporary file: another
        // process writing the same kind may take the fixed temporary name in between.
        const std::string temp = saveFilePath + kTempSuffix;
        const std::string cipher = Crypto::Encrypt(key, plaintext);
        FileIO::WriteAll(temp, cipher);
        return ReplaceIfSpace(cipher, saveFilePath);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Save Failed : ") + e.what());
        CrashReportLog::Error("[CAUGHT] Save to " + saveFilePath + " failed : " + e.what());
        return false;
    }
}

bool FileSave::CopyFileIfSpace(const std::string& tempSaveFilePath, const std::string& saveFilePath) {
    if (!FileSerializer::FileExists(tempSaveFilePath)) {
        CrashReportLog::Error(tempSaveFilePath + " temp file doesn't exist");
        return false;
    }
    // A read error reaches the caller as an exception, unlike a missing temporary file, which
    // gives false.
    return ReplaceIfSpace(FileIO::ReadAll(tempSaveFilePath), saveFilePath);
}

bool FileSave::ReplaceIfSpace(const std::string& bytes, const std::string& saveFilePath) {
    const double length = static_cast<double>(bytes.size());
    // The statvfs figure is rounded down to whole megabytes: with 5.5 MB free, space is 5242880,
    // and data of that size or more is refused. Below 1 MB nothing is written. An infinite figure
    // stays infinite and lets any non-empty data through.
    const double space = GetFreeDiskSpaceMB() * 1048576.0;
    if (length > 0 && length < space) {
        // The temporary file stays; the target is replaced in one rename, never rewritten in place.
        FileIO::ReplaceAtomically(saveFilePath, bytes);
        return true;
    }
    if (length >= space) CrashReportLog::Error("[ERROR] Save to " + saveFilePath + " failed : Not enough disk space");
    return false;
}

double FileSave::GetFreeDiskSpaceMB() {
    {
        std::lock_guard lock(spaceMutex);
        // Runs with spaceMutex held, so the query must not call SetFreeDiskSpaceQuery. Its result
        // is used without rounding.
        if (spaceQuery) return spaceQuery();
    }
    struct statvfs info {};
    if (::statvfs(engine::Application::persistentDataPath().c_str(), &info) != 0) {
        // Unknown free space must not stop every save.
        engine::Debug::LogWarning("[FileSave] Cannot query the free disk space; assuming enough.");
        return std::numeric_limits<double>::infinity();
    }
    // f_bavail counts the blocks open to unprivileged processes. For example, 262144 blocks of
    // 4096 bytes are 1073741824 bytes, or 1024 MB.
    const double bytes = static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
    return std::floor(bytes / 1048576.0);
}

void FileSave::SetFreeDiskSpaceQuery(std::function<double()> query) {
    std::lock_guard lock(spaceMutex);
    spaceQuery = std::move(query);
}

}  // namespace StandardModule
