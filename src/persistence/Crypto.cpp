/*
 * Encrypts and decrypts text with a key chosen by the kind of data file, and makes SHA-256 hashes
 * as text. A caller takes a key text from GetFileKey and passes it to Encrypt or Decrypt, which
 * get a fresh transform for each message through GetRijndael. The keys and the initialisation
 * vector are shared by the whole process: they are read from the settings at first use, unless set
 * beforehand, and kept until ResetKeys.
 */
#include "persistence/Crypto.h"

#include <mutex>
#include <optional>

#include "engine/base/AppConfig.h"
#include "engine/base/Base64.h"
#include "engine/base/Crypto.h"
#include "engine/base/Debug.h"
#include "persistence/CryptographicError.h"

namespace StandardModule {

std::string Crypto::hahaKey;
std::string Crypto::inventoryKey;
std::string Crypto::chestKey;
std::string Crypto::questKey;
std::string Crypto::dealKey;
std::string Crypto::analyticsKey;

namespace {

std::mutex keysMutex;
bool settingsRead = false;
std::optional<std::array<unsigned char, 16>> initializationVector;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hex digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31. Another length or
// a character that is no hex digit gives nothing at all, not a partial vector.
std::optional<std::array<unsigned char, 16>> ParseIv(const std::string& hex) {
    if (hex.size() != 32) return std::nullopt;
    std::array<unsigned char, 16> iv{};
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        iv[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return iv;
}

// Reads whatever is still unset from the deployment settings, once.
void EnsureSettings() {
    std::lock_guard lock(keysMutex);
    if (settingsRead) return;
    // Set before the reading, so a missing setting is logged once and not looked up again until
    // ResetKeys.
    settingsRead = true;
    struct Field {
        std::string* value;
        const char* name;
    };
    const Field fields[] = {{&Crypto::hahaKey, "hahaKey"},   {&Crypto::inventoryKey, "inventoryKey"},
                            {&Crypto::chestKey, "chestKey"}, {&Crypto::questKey, "questKey"},
                            {&Crypto::dealKey, "dealKey"},   {&Crypto::analyticsKey, "analyticsKey"}};
    for (const auto& field : fields) {
        // A key that was set in code wins over the settings.
        if (!field.value->empty()) continue;
        *field.value = engine::AppConfig::GetString(std::string("/crypto/") + field.name);
        if (field.value->empty())
            engine::Debug::LogError(std::string("[Crypto] No key text /crypto/") + field.name +
                                    " in the settings; files of its kinds cannot be read or written.");
    }
    if (!initializationVector) {
        initializationVector = ParseIv(engine::AppConfig::GetString("/crypto/iv"));
        if (!initializationVector)
            engine::Debug::LogError(
                "[Crypto] /crypto/iv in the settings is not 32 hex digits; no file can be "
                "read or written.");
    }
}

}  // namespace

void Crypto::SetInitializationVector(const std::array<unsigned char, 16>& iv) {
    std::lock_guard lock(keysMutex);
    // EnsureSettings reads the vector only while it is unset, so this one stays in force until
    // ResetKeys or another call.
    initializationVector = iv;
}

void Crypto::ResetKeys() {
    std::lock_guard lock(keysMutex);
    for (std::string* key : {&hahaKey, &inventoryKey, &chestKey, &questKey, &dealKey, &analyticsKey}) key->clear();
    initializationVector.reset();
    settingsRead = false;
}

std::string Crypto::GetFileKey(Constants::FileType file) {
    EnsureSettings();
    switch (file) {
        case Constants::FileType::Inventory:
            return inventoryKey;
        case Constants::FileType::Chests:
            return chestKey;
        case Constants::FileType::Deals:
            return dealKey;
        case Constants::FileType::Quests:
            return questKey;
        case Constants::FileType::MoskAnalytics:
            return analyticsKey;
        // Save, History, Sales, EmoteDeals, LimitedSales and Dummy share this key, as would a new
        // kind without its own case. After a kind moves to another key, its existing files can no
        // longer be decrypted with what this returns.
        default:
            return hahaKey;
    }
}

Rijndael Crypto::GetRijndael(std::string_view key) {
    EnsureSettings();
    auto decoded = engine::DecodeBase64(key);
    // A longer key is accepted, but only its first 24 bytes count. 24 bytes take 32 Base64
    // characters.
    if (!decoded || decoded->size() < 24) throw CryptographicError("The key text does not decode to 24 bytes.");
    Rijndael cipher;
    std::copy_n(decoded->begin(), 24, cipher.key.begin());  // bytes 24..31 stay zero
    // Taken only now because EnsureSettings locks the same mutex, which is not recursive; holding
    // it across that call would deadlock.
    std::lock_guard lock(keysMutex);
    if (!initializationVector) throw CryptographicError("No initialisation vector is set.");
    cipher.iv = *initializationVector;
    return cipher;
}

CryptoTransform Crypto::GetEncryptor(std::string_view key) {
    Rijndael cipher = GetRijndael(key);
    return CryptoTransform(true, cipher.key.data(), cipher.iv.data());
}

CryptoTransform Crypto::GetDecryptor(std::string_view key) {
    Rijndael cipher = GetRijndael(key);
    return CryptoTransform(false, cipher.key.data(), cipher.iv.data());
}

std::string Crypto::Encrypt(std::string_view key, std::string_view plaintext) {
    CryptoTransform transform = GetEncryptor(key);
    std::string out;
    // Leaves room for up to 16 bytes of padding; this only saves reallocations.
    out.reserve(plaintext.size() + 16);
    transform.Update(plaintext, out);
    // Final finishes the last block, so it must follow Update, and out is complete only after it.
    transform.Final(out);
    return out;
}

std::string Crypto::Decrypt(std::string_view key, std::string_view ciphertext) {
    CryptoTransform transform = GetDecryptor(key);
    std::string out;
    out.reserve(ciphertext.size());
    transform.Update(ciphertext, out);
    transform.Final(out);
    return out;
}

std::string Crypto::GetStringSha256Hash(std::string_view text) {
    // Empty text gives an empty result, not the hash of empty input.
    if (text.empty()) return {};
    const engine::Crypto::Digest digest = engine::Crypto::Sha256(text);
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(64);
    for (unsigned char b : digest) {
        // The high four bits come first: byte 175 splits into 10 and 15 and gives "AF", so 32
        // bytes make 64 characters.
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

}  // namespace StandardModule
