#pragma once
#include <functional>
#include <optional>
#include <string>

#include "persistence/Constants.h"
#include "persistence/TextAsset.h"

namespace StandardModule {

// Reading of the enciphered data files and of verified built-in text resources.
// A text result of nullopt means nothing could be read.
class FileLoad {
public:
    // Reads and deciphers one file. Missing: a warning, success false. Unreadable (damaged, foreign,
    // wrong key, I/O error): reported, the kind is locked for the rest of the run, success false.
    static std::optional<std::string> LoadEncrypted(Constants::FileType fileType, const std::string& saveFilePath,
                                                    bool& success);
    // The queued text of the kind if there is one, else the kind's own file.
    static std::optional<std::string> LoadString(Constants::FileType file, bool& success);
    // The queued text, else the legacy-aware load of the kind's own file and its early-2021 file.
    static std::optional<std::string> LoadStringWithLegacyChecks(Constants::FileType file, bool& success);
    // Legacy-aware load: an early-2021 plain file (moved into the store), else the March-2022 format,
    // else the current format. An empty early2021FilePath means there is none.
    static std::optional<std::string> LoadString(Constants::FileType file, const std::string& saveFilePath,
                                                 bool& success, const std::string& early2021FilePath);

    // A built-in text resource (under the assets' resources/ folder, by path without extension) checked
    // against the digest list "Data/SumsObjs". A digest that is not listed means the app was tampered
    // with: an error, the tamper event and a request to quit.
    static std::optional<TextAsset> LoadResourceFile(const std::string& filePath);
    static std::optional<TextAsset> LoadResource(const std::string& resourcePath);
    // Who sends the tamper event ("Tutorial Complete" with counter = the resource path); the analytics
    // layer installs it. Without one only the error is logged.
    static void SetTamperEventSender(
        std::function<void(const std::string& eventName, const std::string& counter)> sender);

    // The deciphered bytes of a file (throws on any failure); shared with the older-format reader.
    static std::string ReadDeciphered(const std::string& key, const std::string& path);
};

}  // namespace StandardModule
