#include "engine/prefs/ProtectedPrefs.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/AppConfig.h"
#include "engine/base/Base64.h"
#include "engine/base/Crypto.h"
#include "engine/base/Debug.h"
#include "engine/base/SafeFile.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::string;  // binary
using Key = std::array<unsigned char, 32>;

constexpr const char* kSettingPointer = "/prefs/obfuscationKey";
constexpr const char* kInstallKeyFile = DataFolderFiles::kProtectedKey;
constexpr unsigned char kFormatVersion = 1;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

struct Secrets {
    Key nameKey{};
    Key valueKey{};
    fs::path installFolder;  // set when the secret is this installation's own (follows the data folder)
};

std::mutex secretsMutex;
std::optional<Secrets> secrets;

Key Hmac(std::string_view key, std::string_view data) { return engine::Crypto::HmacSha256(key, data); }

std::string ToHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

std::optional<Bytes> FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    return engine::DecodeBase64(text);
}

using Problems = std::vector<std::pair<LogType, std::string>>;

// A secret of this installation, for a deployment that configured none. Kept beside the settings.
std::string InstallSecret(Problems& problems) {
    fs::path file = Application::persistentDataPath() / kInstallKeyFile;
    std::string text;
    try {
        if (auto stored = SafeFile::ReadOwn(file)) {
            text = stored->substr(0, stored->find('\n'));
            if (text.size() == 64) return text;
            // Kept for whoever can recover the values it protected; a fresh key takes its place.
            const auto aside = SafeFile::MoveAside(file, "unreadable");
            problems.emplace_back(LogType::Error, "[ProtectedPrefs] The installation key " + file.string() +
                                                      " is unreadable; " +
                                                      (aside ? "moved it to " + *aside : std::string("replaced it")) +
                                                      " and made a new one.");
        }
    } catch (const std::exception& e) {
        problems.emplace_back(LogType::Error,
                              std::string("[ProtectedPrefs] Cannot read the installation key: ") + e.what());
    }
    std::array<unsigned char, 32> random{};
    if (!engine::Crypto::RandomBytes(random.data(), random.size())) {
        problems.emplace_back(LogType::Error,
                              "[ProtectedPrefs] No random source for a key; protected values are not kept apart.");
        return "";
    }
    text = ToHex(random.data(), random.size());
    try {
        SafeFile::ReplaceOwn(file, text + "\n");
    } catch (const std::exception& e) {
        problems.emplace_back(LogType::Error, "[ProtectedPrefs] Cannot keep the installation key in " + file.string() +
                                                  " (" + e.what() +
                                                  "); protected values will not be readable after this run.");
    }
    return text;
}

// Problems are logged after the lock is released, so that a log listener may use the protected settings.
Secrets GetSecrets() {
    Problems problems;
    std::unique_lock lock(secretsMutex);
    if (secrets && !secrets->installFolder.empty() && secrets->installFolder != Application::persistentDataPath())
        secrets.reset();
    if (!secrets) {
        std::string master = AppConfig::GetString(kSettingPointer);
        fs::path installFolder;
        if (master.empty()) {
            problems.emplace_back(LogType::Warning, std::string("[ProtectedPrefs] No obfuscation key configured at ") +
                                                        kSettingPointer +
                                                        "; using a key generated for this installation.");
            master = InstallSecret(problems);
            installFolder = Application::persistentDataPath();
        }
        secrets =
            Secrets{Hmac(master, "lexigrid prefs: key names"), Hmac(master, "lexigrid prefs: values"), installFolder};
    }
    Secrets result = *secrets;
    lock.unlock();
    for (const auto& [type, message] : problems) Debug::Write(type, message);
    return result;
}

// version | nonce | ciphertext | tag, sealed with the stored key name as associated data.
std::optional<Bytes> Seal(const std::string& storedKey, std::string_view plain) {
    const Secrets s = GetSecrets();
    uint8_t nonce[kNonceSize];
    if (!engine::Crypto::RandomBytes(nonce, kNonceSize)) return std::nullopt;
    auto sealed = engine::Crypto::GcmSeal(s.valueKey.data(), nonce, storedKey, plain);
    if (!sealed) return std::nullopt;
    Bytes out(1, static_cast<char>(kFormatVersion));
    out.append(reinterpret_cast<const char*>(nonce), kNonceSize);
    return out + *sealed;
}

std::optional<std::string> Open(const std::string& storedKey, const Bytes& sealed) {
    if (sealed.size() < 1 + kNonceSize + kTagSize || static_cast<unsigned char>(sealed[0]) != kFormatVersion)
        return std::nullopt;
    const Secrets s = GetSecrets();
    const auto* nonce = reinterpret_cast<const uint8_t*>(sealed.data() + 1);
    return engine::Crypto::GcmOpen(s.valueKey.data(), nonce, storedKey,
                                   std::string_view(sealed).substr(1 + kNonceSize));
}

// Values carry a one-letter type ahead of their text: i(nt), f(loat bits), b(ool), s(tring).
void Put(std::string_view key, char type, std::string_view text) {
    std::string stored = ProtectedPrefs::StoredKey(key);
    std::string plain(1, type);
    plain += text;
    auto sealed = Seal(stored, plain);
    if (!sealed) {
        Debug::LogError("[ProtectedPrefs] Could not seal the value of \"" + std::string(key) + "\"; it is not saved.");
        return;
    }
    PlayerPrefs::SetString(stored, engine::EncodeBase64(*sealed));
}

// The plain value (type letter first), or none when missing or not verifiable.
std::optional<std::string> Take(std::string_view key) {
    std::string stored = ProtectedPrefs::StoredKey(key);
    std::string text = PlayerPrefs::GetString(stored);
    if (text.empty()) return std::nullopt;  // a sealed value is never empty
    std::optional<std::string> plain;
    if (auto sealed = FromBase64(text)) plain = Open(stored, *sealed);
    if (!plain || plain->empty()) {
        Debug::LogWarning("[ProtectedPrefs] The stored value of \"" + std::string(key) +
                          "\" does not verify; using the default.");
        return std::nullopt;
    }
    return plain;
}

template <class T>
std::optional<T> ParseNumber(std::string_view text, int base = 10) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Ints and bools read each other (a flag kept as 0/1 by older code stays readable).
std::optional<int> TakeInteger(std::string_view key) {
    auto plain = Take(key);
    if (!plain || ((*plain)[0] != 'i' && (*plain)[0] != 'b')) return std::nullopt;
    return ParseNumber<int>(std::string_view(*plain).substr(1));
}

}  // namespace

std::string ProtectedPrefs::StoredKey(std::string_view key) {
    const Secrets s = GetSecrets();
    Key digest = Hmac(std::string_view(reinterpret_cast<const char*>(s.nameKey.data()), s.nameKey.size()), key);
    return "~" + ToHex(digest.data(), digest.size());
}

void ProtectedPrefs::SetInt(std::string_view key, int value) { Put(key, 'i', std::to_string(value)); }

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) { return TakeInteger(key).value_or(defaultValue); }

void ProtectedPrefs::SetFloat(std::string_view key, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    Put(key, 'f', text);
}

float ProtectedPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto plain = Take(key);
    if (!plain || (*plain)[0] != 'f') return defaultValue;
    auto bits = ParseNumber<uint32_t>(std::string_view(*plain).substr(1), 16);
    if (!bits) return defaultValue;
    float value;
    std::memcpy(&value, &*bits, sizeof value);
    return value;
}

void ProtectedPrefs::SetBool(std::string_view key, bool value) { Put(key, 'b', value ? "1" : "0"); }

bool ProtectedPrefs::GetBool(std::string_view key, bool defaultValue) {
    auto value = TakeInteger(key);
    return value ? *value != 0 : defaultValue;
}

void ProtectedPrefs::SetString(std::string_view key, std::string_view value) { Put(key, 's', value); }

std::string ProtectedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto plain = Take(key);
    if (!plain || (*plain)[0] != 's') return std::string(defaultValue);
    return plain->substr(1);
}

bool ProtectedPrefs::HasKey(std::string_view key) { return PlayerPrefs::HasKey(StoredKey(key)); }

void ProtectedPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(StoredKey(key)); }

void ProtectedPrefs::Save() { PlayerPrefs::Save(); }

void ProtectedPrefs::Reload() {
    std::lock_guard lock(secretsMutex);
    secrets.reset();
}

}  // namespace engine
