#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "persistence/Constants.h"
#include "persistence/JsonConvert.h"
#include "persistence/NrbfDocument.h"

namespace StandardModule {

// The two older formats of the data files: early-2021 plain files (texts, or binary serialization
// streams of objects) and March-2022 files (a binary serialization stream, enciphered). Early files are
// moved into the enciphered store on their first read.
//
// Objects are read as T = std::string (a text root), NrbfDocument (the stream as it is) or any JSON
// record whose members match the stored class's (see JsonConvert).
class Legacy {
public:
    static std::string GetEarly2021FilePath(Constants::FileType file, bool includePersistentDataPath);
    static std::string GetEarly2021FileSavePath();
    static std::string GetEarly2021GamePath();

    // Reads an early text file, stores its text in the March-2022 format at saveFilePath and deletes the
    // early file once that write has succeeded. Failure: the empty text, success false, early file kept.
    static std::string LoadThenDeleteEarly2021(Constants::FileType file, const std::string& saveFilePath,
                                               const std::string& preEncryptionFilePath, bool& success);

    // Reads an early object file and deletes it; the caller saves the object again.
    template <class T>
    static std::optional<T> LoadThenDeleteEarly2021(const std::string& unencryptedFilePath) {
        std::optional<T> out;
        LoadEarly2021Object(unencryptedFilePath, [&](const NrbfDocument& document) { out = Convert<T>(document); });
        return out;
    }

    // A text in the March-2022 format, read quietly; nullopt and success false when it is not one.
    static std::optional<std::string> LoadMarch2022DataAsString(Constants::FileType file,
                                                                const std::string& saveFilePath, bool& success);

    // Reads a March-2022 file. Success unlocks the kind; a failure that is not quiet is reported and
    // locks it.
    template <class T>
    static std::optional<T> LoadEncryptedMarch2022(Constants::FileType fileType, const std::string& saveFilePath,
                                                   bool& success, bool quietFail) {
        std::optional<T> out;
        LoadMarch2022(fileType, saveFilePath, success, quietFail,
                      [&](const NrbfDocument& document) { out = Convert<T>(document); });
        return out;
    }

    // Writes a text in the March-2022 format through the temporary file. Skipped for a locked kind;
    // other failures are logged and reported. Returns whether the target now holds the text.
    static bool SaveEncryptedMarch2022(Constants::FileType fileType, std::string_view data,
                                       const std::string& saveFilePath);

    template <class T>
    static std::optional<T> LoadObject() {
        return LoadObject<T>(MainSaveFilePath(), GetEarly2021FileSavePath());
    }
    template <class T>
    static std::optional<T> LoadObject(const std::string& saveFilePath, const std::string& unencryptedFilePath) {
        if (!unencryptedFilePath.empty() && FileExists(unencryptedFilePath))
            return LoadThenDeleteEarly2021<T>(unencryptedFilePath);
        bool success = false;
        return LoadEncryptedMarch2022<T>(Constants::FileType::Save, saveFilePath, success, false);
    }

    // Whether the file deciphers with the kind's key to a text or a stream: a current or March-2022
    // file, as opposed to an early plain one.
    static bool IsEnciphered(Constants::FileType file, const std::string& path);
    // Whether the file's bytes are valid UTF-8 text, as every early plain file is.
    static bool IsPlainText(const std::string& path);

private:
    using DocumentHandler = std::function<void(const NrbfDocument&)>;
    static void LoadMarch2022(Constants::FileType fileType, const std::string& saveFilePath, bool& success,
                              bool quietFail, const DocumentHandler& handle);
    static void LoadEarly2021Object(const std::string& path, const DocumentHandler& handle);
    static std::string MainSaveFilePath();
    static bool FileExists(const std::string& path);

    template <class T>
    static T Convert(const NrbfDocument& document) {
        if constexpr (std::is_same_v<T, NrbfDocument>) {
            return document;
        } else if constexpr (std::is_same_v<T, std::string>) {
            const NrbfObject& root = document.Root();
            if (root.kind != NrbfObject::Kind::String)
                throw std::runtime_error(
                    "The stored object is a " +
                    std::string(root.kind == NrbfObject::Kind::Class ? "class " + root.className : "list") +
                    ", not a text.");
            return root.string;
        } else {
            JsonReadOptions options;
            T out{};
            JsonConvert::Read(document.ToJson(), out, options, "");
            return out;
        }
    }
};

}  // namespace StandardModule
