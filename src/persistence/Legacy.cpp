/*
 * Reads data files left in two older formats and rewrites early texts in the newer of the two.
 * Early files are read as raw bytes and then decoded as text or parsed as a stream; March-2022
 * files are deciphered with the key of their file kind before the stream is parsed. Parsed
 * documents go to a handler supplied by the templates in the header, which converts them to the
 * caller's type, so a failed conversion is caught here like a failed read. The March-2022 reader
 * and the two format probes hold the serializer's cache lock in shared mode while they read.
 */
#include "persistence/Legacy.h"

#include <exception>
#include <mutex>
#include <shared_mutex>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "persistence/Crypto.h"
#include "persistence/FileIO.h"
#include "persistence/FileLoad.h"
#include "persistence/FileSave.h"
#include "persistence/FileSerializer.h"
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/TextDecoding.h"
#include "services/CrashReportLog.h"

namespace StandardModule {

// The save file gets its full path whatever the flag says. The listed kinds get their file name,
// with the persistent data folder in front on request, and any other kind gets the prefix alone,
// without a file name.
std::string Legacy::GetEarly2021FilePath(Constants::FileType file, bool includePersistentDataPath) {
    std::string prefix = includePersistentDataPath ? FileSerializer::PathPersistentData() : std::string();
    switch (file) {
        case Constants::FileType::Save:
            return GetEarly2021FileSavePath();
        case Constants::FileType::Inventory:
        case Constants::FileType::Chests:
        case Constants::FileType::Deals:
        case Constants::FileType::History:
        case Constants::FileType::Quests:
        case Constants::FileType::Sales:
        case Constants::FileType::LimitedSales:
        case Constants::FileType::EmoteDeals:
            return prefix + std::string(Constants::FileName(file));
        default:
            return prefix;
    }
}

std::string Legacy::GetEarly2021FileSavePath() {
    return engine::Application::persistentDataPath().string() + "/gamedata.save";
}

std::string Legacy::GetEarly2021GamePath() {
    return engine::Application::persistentDataPath().string() + "/GameState.data";
}

std::string Legacy::MainSaveFilePath() { return FileSave::GetSaveFilePath(true); }

bool Legacy::FileExists(const std::string& path) { return FileSerializer::FileExists(path); }

// The text is returned with success true once it has been read, even if storing it did not
// succeed; the early file then stays and can be moved on a later call. An exception at any step
// gives the empty text and success false.
std::string Legacy::LoadThenDeleteEarly2021(Constants::FileType file, const std::string& saveFilePath,
                                            const std::string& preEncryptionFilePath, bool& success) {
    engine::Debug::LogWarning("Loading then deleting early 2021 file " + preEncryptionFilePath);
    try {
        std::string text = TextDecoding::DecodeBytes(FileIO::ReadAll(preEncryptionFilePath));
        // The early file goes only once its text is safe in the store; an empty one held nothing to move.
        bool stored = text.empty() || SaveEncryptedMarch2022(file, text, saveFilePath);
        // When both paths are the same, the write has already replaced the early content, and
        // deleting the path would destroy the new file. An empty text was not written, so in that
        // case the file at the path is still the early one and goes.
        bool replacedInPlace = !text.empty() && preEncryptionFilePath == saveFilePath;
        if (stored && !replacedInPlace) FileIO::DeleteIfExists(preEncryptionFilePath);
        success = true;
        return text;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Load Failed : ") + e.what());
        CrashReportLog::Error("[CAUGHT] Load old " + Constants::FileTypeName(file) + " failed : " + e.what());
        success = false;
        return {};
    }
}

// There is no success flag: errors are logged and reported but not passed on, so a caller can tell
// failure only by its handler not having delivered a result.
void Legacy::LoadEarly2021Object(const std::string& path, const DocumentHandler& handle) {
    engine::Debug::LogWarning("Loading early 2021 file " + path);
    try {
        NrbfDocument document = NrbfReader::Read(FileIO::ReadAll(path));
        handle(document);  // converted before the file goes, so a mismatch loses nothing
        FileIO::DeleteIfExists(path);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Load Failed : ") + e.what());
        CrashReportLog::Error(std::string("[CAUGHT] Load old user data failed : ") + e.what());
    }
}

// A missing file gives success false without a report and without locking the kind, even when
// quietFail is false. Otherwise handle runs while the shared cache lock is held, so it must not
// try to take that lock itself.
void Legacy::LoadMarch2022(Constants::FileType fileType, const std::string& saveFilePath, bool& success, bool quietFail,
                           const DocumentHandler& handle) {
    const std::string key = Crypto::GetFileKey(fileType);
    // Keeps the error text beyond the block below, so that reporting and locking the kind happen
    // after the cache lock has been released.
    std::string failure;
    {
        std::shared_lock lock(FileSerializer::CacheLock());
        if (!FileSerializer::FileExists(saveFilePath)) {
            engine::Debug::LogWarning("Save file does not exist : " + saveFilePath);
            success = false;
            return;
        }
        try {
            NrbfDocument document = NrbfReader::Read(FileLoad::ReadDeciphered(key, saveFilePath));
            // Runs once the bytes have deciphered and parsed, before the conversion. If handle
            // then throws, the catch below takes over and a call that is not quiet locks the kind
            // again.
            FileSerializer::FileLocks().UnlockFile(fileType);
            handle(document);
            success = true;
            return;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // Quiet calls leave out both the report and the lock, which suits a caller that is just
    // testing whether a file has this format.
    if (!quietFail) {
        CrashReportLog::Error("[CAUGHT] LoadEncryptedMarch2022 " + Constants::FileTypeName(fileType) +
                              " failed : " + failure);
        FileSerializer::FileLocks().LockFile(fileType);
    }
    success = false;
}

// Success needs a text at the root of the stream; a class or a list makes the conversion throw and
// therefore ends in nullopt.
std::optional<std::string> Legacy::LoadMarch2022DataAsString(Constants::FileType file, const std::string& saveFilePath,
                                                             bool& success) {
    auto text = LoadEncryptedMarch2022<std::string>(file, saveFilePath, success, true);
    if (!success) return std::nullopt;
    engine::Debug::LogWarning("Legacy March 2022 " + Constants::FileTypeName(file) + " found");
    return text;
}

// Wraps the text in a serialization stream before enciphering, so that the March-2022 reader finds
// a text root when it loads the file again.
bool Legacy::SaveEncryptedMarch2022(Constants::FileType fileType, std::string_view data,
                                    const std::string& saveFilePath) {
    return FileSave::WriteEnciphered(fileType, NrbfWriter::WriteString(data), saveFilePath);
}

// Accepts a stream or bare UTF-8 after deciphering, because the March-2022 format holds the first
// and current files may hold the second. An exception while deciphering counts as a no, not as an
// error to report.
bool Legacy::IsEnciphered(Constants::FileType file, const std::string& path) {
    const std::string key = Crypto::GetFileKey(file);
    std::shared_lock lock(FileSerializer::CacheLock());
    try {
        std::string plain = FileLoad::ReadDeciphered(key, path);
        // A plain file deciphers with valid padding by chance about once in 256 tries; its "plaintext" is
        // then noise, which is neither a stream nor UTF-8.
        return NrbfReader::LooksLikeStream(plain) || TextDecoding::IsValidUtf8(plain);
    } catch (const std::exception&) {
        return false;
    }
}

// Tests the bytes as they lie on disk, without deciphering; a file whose reading throws counts as
// not plain.
bool Legacy::IsPlainText(const std::string& path) {
    std::shared_lock lock(FileSerializer::CacheLock());
    try {
        return TextDecoding::IsValidUtf8(FileIO::ReadAll(path));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace StandardModule
