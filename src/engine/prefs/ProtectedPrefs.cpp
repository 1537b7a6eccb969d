/*
 * Stores typed settings in PlayerPrefs under hashed names, with the values encrypted and
 * authenticated. A setter turns its value into text, and Put adds a type letter, hashes the name,
 * seals the text and writes it as Base64. A getter goes back through Take, which decrypts and
 * verifies, then checks the letter and parses the rest. Both directions get their two keys from
 * GetSecrets, which derives them from one master secret and caches them under a mutex. Reading
 * needs the same master secret as writing did, otherwise the value is not found or does not
 * verify.
 */
#include "engine/prefs/ProtectedPrefs.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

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
// First byte of a sealed value. Open rejects any other number, so raising it makes values already
// stored read as missing unless Open learns both layouts.
constexpr unsigned char kFormatVersion = 1;
// 12 bytes is the default GCM nonce length in OpenSSL, which is why Seal and Open never set a
// length; another size would need an explicit call in both.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// Both keys come from the same master secret but serve one purpose each: nameKey hashes setting
// names, valueKey seals values.
struct Secrets {
    Key nameKey{};
    Key valueKey{};
    fs::path installFolder;  // set when the secret is this installation's own (follows the data folder)
};

// Guards the cache below. It stays held while an installation key is read or generated, so two
// threads cannot each make their own.
std::mutex secretsMutex;
// Empty before first use, after Reload, and when the data folder has moved away from the one a
// generated key belongs to.
std::optional<Secrets> secrets;

Key Hmac(const void* key, size_t keySize, std::string_view data) {
    Key out{};
    unsigned int size = 0;
    // SHA-256 gives 32 bytes, exactly the size of Key, so the digest fills the array.
    HMAC(EVP_sha256(), key, static_cast<int>(keySize), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
         out.data(), &size);
    return out;
}

std::string ToHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

std::string Base64(const Bytes& data) {
    // Every started group of 3 bytes becomes 4 characters: 31 bytes give 4 * ((31 + 2) / 3) = 44.
    // EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(n);
    return out;
}

std::optional<Bytes> FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    Bytes out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here. 44
    // characters ending in "==" decode to 33 bytes, of which 31 are data; left in, the extra bytes
    // would shift the tag that Open takes from the end.
    size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(n - padding);
    return out;
}

using Problems = std::vector<std::pair<LogType, std::string>>;

// A secret of this installation, for a deployment that configured none. Kept beside the settings.
std::string InstallSecret(Problems& problems) {
    fs::path file = Application::persistentDataPath() / kInstallKeyFile;
    std::string text;
    try {
        if (auto stored = SafeFile::ReadOwn(file)) {
            // The key is written with a trailing newline; a file without one is taken whole.
            text = stored->substr(0, stored->find('\n'));
            // 32 random bytes in hex make 64 characters. Only the length is checked, and the text
            // itself, not the decoded bytes, serves as the master secret.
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
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        problems.emplace_back(LogType::Error,
                              "[ProtectedPrefs] No random source for a key; protected values are not kept apart.");
        return "";
    }
    text = ToHex(random.data(), random.size());
    try {
        // A failed write is not fatal: the new key is still returned, and GetSecrets caches it.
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
    // Only a generated key has a folder, so a configured secret survives a change of data path,
    // while a generated one is dropped and looked up again in the new folder.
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
        // The two labels make the derived keys differ although the master is the same. They are
        // part of the storage format: changing one makes existing names unfindable or existing
        // values unverifiable.
        secrets = Secrets{Hmac(master.data(), master.size(), "lexigrid prefs: key names"),
                          Hmac(master.data(), master.size(), "lexigrid prefs: values"), installFolder};
    }
    // Copied while locked, so callers can go on using the keys even if Reload clears the cache
    // meanwhile.
    Secrets result = *secrets;
    lock.unlock();
    for (const auto& [type, message] : problems) Debug::Write(type, message);
    return result;
}

// Frees the OpenSSL context on every return path. Creation can fail and leave ctx null, so users
// test it first.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// version | nonce | ciphertext | tag, sealed with the stored key name as associated data.
std::optional<Bytes> Seal(const std::string& storedKey, std::string_view plain) {
    const Secrets s = GetSecrets();
    // GCM ciphertext is as long as its plain text. The integer 5 is the text "i5", so the result
    // has 1 + 12 + 2 + 16 = 31 bytes: version at 0, nonce at 1 to 12, ciphertext at 13 and 14, tag
    // from 15.
    Bytes out(1 + kNonceSize + plain.size() + kTagSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    bytes[0] = kFormatVersion;
    unsigned char* nonce = bytes + 1;
    unsigned char* body = nonce + kNonceSize;
    // GCM must not see the same nonce twice under one key, so each call draws a new one. Saving an
    // equal value again therefore gives different stored text.
    if (RAND_bytes(nonce, kNonceSize) != 1) return std::nullopt;
    CipherContext c;
    int n = 0;
    // The update with a null output feeds in the stored name, which is authenticated but not
    // encrypted, and has to come before the plain text. The tag exists only after the final call.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, s.valueKey.data(), nonce) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(storedKey.data()),
                          static_cast<int>(storedKey.size())) != 1 ||
        EVP_EncryptUpdate(c.ctx, body, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, body + n, &n) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, body + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> Open(const std::string& storedKey, const Bytes& sealed) {
    // The shortest acceptable value has 29 bytes, an empty body. Without this check the unsigned
    // subtraction for bodySize would wrap around.
    if (sealed.size() < 1 + kNonceSize + kTagSize || static_cast<unsigned char>(sealed[0]) != kFormatVersion)
        return std::nullopt;
    const Secrets s = GetSecrets();
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* nonce = bytes + 1;
    const unsigned char* body = nonce + kNonceSize;
    size_t bodySize = sealed.size() - 1 - kNonceSize - kTagSize;
    std::string plain(bodySize, '\0');
    Bytes tag(reinterpret_cast<const char*>(body + bodySize), kTagSize);
    CipherContext c;
    int n = 0;
    // The tag must be set before the final call, which succeeds only if name, nonce and ciphertext
    // all match it. Until then the decrypted bytes are unverified, so none are returned on
    // failure. A value copied under another name fails here because storedKey differs.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, s.valueKey.data(), nonce) != 1 ||
        EVP_DecryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(storedKey.data()),
                          static_cast<int>(storedKey.size())) != 1 ||
        EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, body,
                          static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &n) != 1)
        return std::nullopt;
    return plain;
}

// Values carry a one-letter type ahead of their text: i(nt), f(loat bits), b(ool), s(tring).
void Put(std::string_view key, char type, std::string_view text) {
    std::string stored = ProtectedPrefs::StoredKey(key);
    std::string plain(1, type);
    plain += text;
    auto sealed = Seal(stored, plain);
    if (!sealed) {
        // Nothing has been written at this point, so a value saved earlier under this key stays in
        // place.
        Debug::LogError("[ProtectedPrefs] Could not seal the value of \"" + std::string(key) + "\"; it is not saved.");
        return;
    }
    PlayerPrefs::SetString(stored, Base64(*sealed));
}

// The plain value (type letter first), or none when missing or not verifiable.
std::optional<std::string> Take(std::string_view key) {
    std::string stored = ProtectedPrefs::StoredKey(key);
    std::string text = PlayerPrefs::GetString(stored);
    if (text.empty()) return std::nullopt;  // a sealed value is never empty
    std::optional<std::string> plain;
    if (auto sealed = FromBase64(text)) plain = Open(stored, *sealed);
    // Ruling out an empty text here lets the getters read the type letter at index 0 unchecked.
    if (!plain || plain->empty()) {
        Debug::LogWarning("[ProtectedPrefs] The stored value of \"" + std::string(key) +
                          "\" does not verify; using the default.");
        return std::nullopt;
    }
    return plain;
}

// Accepts the text only if the number uses all of it: "12" parses, while "12x", an empty text or
// an out-of-range number gives none.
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
    // A float or string under this key counts as absent, so the caller falls back to its default.
    if (!plain || ((*plain)[0] != 'i' && (*plain)[0] != 'b')) return std::nullopt;
    return ParseNumber<int>(std::string_view(*plain).substr(1));
}

}  // namespace

// The hash uses no random part, so the same name leads to the same entry while the secret is
// unchanged. The result is "~" and 64 hex digits.
std::string ProtectedPrefs::StoredKey(std::string_view key) {
    const Secrets s = GetSecrets();
    Key digest = Hmac(s.nameKey.data(), s.nameKey.size(), key);
    return "~" + ToHex(digest.data(), digest.size());
}

void ProtectedPrefs::SetInt(std::string_view key, int value) { Put(key, 'i', std::to_string(value)); }

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) { return TakeInteger(key).value_or(defaultValue); }

void ProtectedPrefs::SetFloat(std::string_view key, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    // Storing the bit pattern brings back exactly the same float, with no decimal rounding: 1.0f
    // becomes "3f800000". The buffer holds 8 digits and the terminator.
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
    // Any integer other than 0 reads as true, so a stored "i2" gives true.
    return value ? *value != 0 : defaultValue;
}

void ProtectedPrefs::SetString(std::string_view key, std::string_view value) { Put(key, 's', value); }

std::string ProtectedPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto plain = Take(key);
    if (!plain || (*plain)[0] != 's') return std::string(defaultValue);
    // A saved empty string is the single letter "s", so it comes back as empty and not as the
    // default.
    return plain->substr(1);
}

// Looks only for the entry and does not decrypt it, so this can be true while a getter returns its
// default.
bool ProtectedPrefs::HasKey(std::string_view key) { return PlayerPrefs::HasKey(StoredKey(key)); }

void ProtectedPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(StoredKey(key)); }

void ProtectedPrefs::Save() { PlayerPrefs::Save(); }

// Only the cached keys are dropped. Stored entries are not sealed again, so after a change of
// secret the earlier ones are no longer found.
void ProtectedPrefs::Reload() {
    std::lock_guard lock(secretsMutex);
    secrets.reset();
}

}  // namespace engine
