/*
 * Produces the text of a data file from the newest place that has it: the save queue first, then,
 * on the legacy-aware path, an early-2021 file, the March-2022 format and the current format. A
 * file that exists but cannot be read gets its kind locked, and FileSave then skips that kind, so
 * the bytes on disk survive. Built-in resources take a separate path: they are decoded, hashed and
 * looked up in a digest list.
 */
#include "persistence/FileLoad.h"

#include <exception>
#include <mutex>
#include <shared_mutex>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "persistence/Crypto.h"
#include "persistence/FileIO.h"
#include "persistence/FileSave.h"
#include "persistence/FileSerializer.h"
#include "persistence/JsonPrimitives.h"
#include "persistence/Legacy.h"
#include "persistence/TextDecoding.h"
#include "services/CrashReportLog.h"

namespace StandardModule {
namespace {

std::mutex senderMutex;
std::function<void(const std::string&, const std::string&)> tamperSender;

}  // namespace

std::string FileLoad::ReadDeciphered(const std::string& key, const std::string& path) {
    return Crypto::Decrypt(key, FileIO::ReadAll(path));
}

std::optional<std::string> FileLoad::LoadEncrypted(Constants::FileType fileType, const std::string& saveFilePath,
                                                   bool& success) {
    const std::string key = Crypto::GetFileKey(fileType);
    std::optional<std::string> text;
    std::string failure;
    {
        // Covers the existence check and the read together, so no save in this process can replace
        // the file between them. The failure is only noted here and reported after the lock is
        // released.
        std::shared_lock lock(FileSerializer::CacheLock());
        // A missing file does not lock the kind, so a first save can still create it. Kinds
        // without a file name end up here too, since their path is the data folder and FileExists
        // accepts regular files only.
        if (!FileSerializer::FileExists(saveFilePath)) {
            engine::Debug::LogWarning("Save file does not exist : " + saveFilePath);
            success = false;
            return std::nullopt;
        }
        try {
            text = TextDecoding::DecodeBytes(ReadDeciphered(key, saveFilePath));
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (text) {
        success = true;
        return text;
    }
    CrashReportLog::Error("[CAUGHT] Load " + Constants::FileTypeName(fileType) + " failed : " + failure);
    FileSerializer::FileLocks().LockFile(fileType);
    success = false;
    return std::nullopt;
}

std::optional<std::string> FileLoad::LoadString(Constants::FileType file, bool& success) {
    // A saved text stays in memory until the next flush, so the disk may still hold an older one.
    if (auto pending = FileSave::PendingSave(file)) {
        success = true;
        return pending;
    }
    return LoadEncrypted(file, FileSerializer::GetFilePath(file, true), success);
}

std::optional<std::string> FileLoad::LoadStringWithLegacyChecks(Constants::FileType file, bool& success) {
    if (auto pending = FileSave::PendingSave(file)) {
        success = true;
        return pending;
    }
    return LoadString(file, FileSerializer::GetFilePath(file, true), success, Legacy::GetEarly2021FilePath(file, true));
}

std::optional<std::string> FileLoad::LoadString(Constants::FileType file, const std::string& saveFilePath,
                                                bool& success, const std::string& early2021FilePath) {
    if (!early2021FilePath.empty() && FileSerializer::FileExists(early2021FilePath)) {
        // Where the early path is the current one, an early file is plain UTF-8 text that does not decipher;
        // bytes that are neither are a damaged current file, kept as they are for a later repair.
        const bool shared = early2021FilePath == saveFilePath;
        // With separate paths, an existing early file is moved in without further tests. With one
        // shared path the content decides: enciphered bytes fall through to the loads below, plain
        // text is moved in, and anything else locks the kind.
        if (!shared || !Legacy::IsEnciphered(file, saveFilePath)) {
            if (!shared || Legacy::IsPlainText(saveFilePath))
                return Legacy::LoadThenDeleteEarly2021(file, saveFilePath, early2021FilePath, success);
            CrashReportLog::Error("[CAUGHT] Load " + Constants::FileTypeName(file) +
                                  " failed : the file neither deciphers nor is plain text");
            FileSerializer::FileLocks().LockFile(file);
            success = false;
            return std::nullopt;
        }
    }
    auto march2022 = Legacy::LoadMarch2022DataAsString(file, saveFilePath, success);
    // An empty result counts as absent. LoadEncrypted sets success again on each return, so what
    // the older reader left in it does not matter.
    if (march2022 && !march2022->empty()) return march2022;
    return LoadEncrypted(file, saveFilePath, success);
}

void FileLoad::SetTamperEventSender(std::function<void(const std::string&, const std::string&)> sender) {
    std::lock_guard lock(senderMutex);
    tamperSender = std::move(sender);
}

std::optional<TextAsset> FileLoad::LoadResource(const std::string& resourcePath) {
    auto bytes = engine::Resources::Load(resourcePath);
    if (!bytes) return std::nullopt;
    return TextAsset{resourcePath, TextDecoding::DecodeBytes(*bytes)};
}

std::optional<TextAsset> FileLoad::LoadResourceFile(const std::string& filePath) {
    std::optional<TextAsset> resource = LoadResource(filePath);
    std::optional<TextAsset> sums = LoadResource("Data/SumsObjs");
    if (!resource) {
        engine::Debug::LogError("File not found: " + filePath);
        return std::nullopt;
    }
    // Without a usable list there is nothing to compare with, and the text is returned unchecked.
    if (!sums || resource->text.empty()) return resource;
    std::optional<Json> list =
        engine::JsonFile::ParseObject(sums->text, "Data/SumsObjs", "FileLoad", "; digests not checked.");
    if (!list) return resource;
    auto field = list->find("filesSums");
    if (field == list->end() || field->is_null()) return resource;
    // Taken over the decoded text, so the listed digests must be made from that form and not from
    // the raw bytes.
    const std::string digest = Crypto::GetStringSha256Hash(resource->text);
    if (field->is_array()) {
        for (const auto& entry : *field)
            if (entry.is_string() && entry.get_ref<const std::string&>() == digest) return resource;
    }
    engine::Debug::LogError("Uh oh, something went wrong!");
    std::function<void(const std::string&, const std::string&)> sender;
    {
        std::lock_guard lock(senderMutex);
        // Copied out so that the sender runs without the mutex and may itself install another
        // sender.
        sender = tamperSender;
    }
    if (sender) sender("Tutorial Complete", filePath);
    engine::Application::Quit();
    // The caller still gets the text after the quit request.
    return resource;
}

}  // namespace StandardModule
