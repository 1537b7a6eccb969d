#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/Constants.h"
#include "persistence/CryptoTransform.h"

namespace StandardModule {

// AES-256 key and IV built from a key text.
struct Rijndael {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> iv{};
};

// The cipher under every data file. Key texts (32 letters, base64 of 24 bytes) and the IV are
// deployment settings: "/crypto/<keyName>" and "/crypto/iv" (32 hex digits) in the app configuration.
// They are read on first use; a field set before that is kept.
class Crypto {
public:
    static std::string hahaKey;
    static std::string inventoryKey;
    static std::string chestKey;
    static std::string questKey;
    static std::string dealKey;
    static std::string analyticsKey;

    static void SetInitializationVector(const std::array<unsigned char, 16>& iv);
    // Clears keys and IV so the next use reads the settings again (tests).
    static void ResetKeys();

    static std::string GetFileKey(Constants::FileType file);
    // Throws CryptographicError for a key text that does not decode to at least 24 bytes, or without an IV.
    static Rijndael GetRijndael(std::string_view key);
    static CryptoTransform GetEncryptor(std::string_view key);
    static CryptoTransform GetDecryptor(std::string_view key);

    // Whole-buffer forms of the two transforms.
    static std::string Encrypt(std::string_view key, std::string_view plaintext);
    static std::string Decrypt(std::string_view key, std::string_view ciphertext);

    // Upper-case hex SHA-256 of the text's bytes; the empty text for an empty argument.
    static std::string GetStringSha256Hash(std::string_view text);
};

}  // namespace StandardModule
