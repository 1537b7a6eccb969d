#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "persistence/Constants.h"
#include "persistence/JsonConvert.h"

namespace StandardModule {

// Writing of the enciphered data files: the per-frame save queue, immediate saves, and the
// replacement of a target by its temporary file ("<target>temp") when the disk has room for it.
class FileSave {
public:
    static std::string GetSaveFilePath(bool includePersistent);
    static std::string GetRemoteSaveFilePath(bool includePersistent);

    // Queues the text for the next flush, replacing a pending text of the same kind.
    static void Save(Constants::FileType file, std::string data, bool saveEvenIfDownloadingFromCloud = false);

    template <class T>
    static void SaveImmediate(Constants::FileType file, const T& data, bool saveEvenIfDownloadingFromCloud = false) {
        if (!CheckCloudConflict(file, saveEvenIfDownloadingFromCloud)) PerformSave(file, data);
    }

    template <class T>
    static void PerformSave(Constants::FileType file, const T& data) {
        SaveEncrypted(file, data, KindPath(file));
    }

    // Writes every queued text, then empties the queue; called once per frame after the updates.
    // A queued text that can never be written (empty) is logged and dropped. Never throws.
    static void FlushSaveQueue();
    // Queued texts by kind (a copy, for diagnostics and tests).
    static std::map<Constants::FileType, std::string> PendingSaves();
    static std::optional<std::string> PendingSave(Constants::FileType file);
    static void ClearSaveQueue();

    // Serialises (texts as they are; other data as JSON without null and default members), enciphers with
    // the kind's key and writes through the temporary file. Throws std::invalid_argument for null data and
    // InvalidDataError for data that serialises to "{}", "[]" or nothing; every other failure is logged and
    // reported and leaves the target as it was. A locked kind is skipped silently.
    // Returns whether the target now holds the data.
    template <class T>
    static bool SaveEncrypted(Constants::FileType fileType, const T& data, const std::string& saveFilePath) {
        std::optional<std::string> text = Serialise(data);
        if (!text) throw std::invalid_argument(NullDataMessage(fileType, saveFilePath));
        return SaveEncryptedText(fileType, *text, saveFilePath);
    }

    // Replaces saveFilePath by the temporary file if the disk has room; true when it did.
    static bool CopyFileIfSpace(const std::string& tempSaveFilePath, const std::string& saveFilePath);

    // Free space of the storage holding the data folder, in whole megabytes.
    static double GetFreeDiskSpaceMB();
    // Replaces the disk-space query (tests fake a full disk); an empty function restores statvfs.
    static void SetFreeDiskSpaceQuery(std::function<double()> query);

    static constexpr const char* kTempSuffix = "temp";

    // The enciphered write of a text, under the write lock (shared with the older format's writer).
    // Returns whether the target was replaced.
    static bool WriteEnciphered(Constants::FileType fileType, std::string_view plaintext,
                                const std::string& saveFilePath);

private:
    static bool CheckCloudConflict(Constants::FileType, bool) { return false; }
    static std::string KindPath(Constants::FileType file);
    // The size check and replacement of CopyFileIfSpace, for bytes already in hand.
    static bool ReplaceIfSpace(const std::string& bytes, const std::string& saveFilePath);
    static std::string NullDataMessage(Constants::FileType fileType, const std::string& path);
    static bool SaveEncryptedText(Constants::FileType fileType, const std::string& text, const std::string& path);

    template <class T>
    static std::optional<std::string> Serialise(const T& data) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(data));
        } else if constexpr (std::is_pointer_v<T>) {
            if (!data) return std::nullopt;
            return Serialise(*data);
        } else if constexpr (json_detail::IsOptional<T>::value || json_detail::IsPointer<T>::value) {
            if (!data) return std::nullopt;
            return Serialise(*data);
        } else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
            if (data.is_null()) return std::nullopt;
            return JsonPrimitives::Dump(Json(data));
        } else {
            return JsonConvert::Serialize(data, JsonSettings{.ignoreNull = true, .ignoreDefault = true});
        }
    }
};

}  // namespace StandardModule
