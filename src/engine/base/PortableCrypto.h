#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Crypto.h"

namespace engine::PortableCrypto {

// Plain C++ implementations of the Crypto functions (FIPS 180-4, RFC 2104, FIPS 197, SP 800-38A and D), for a
// platform without a cryptography library; checked against OpenSSL natively.
Crypto::Digest Sha256(std::string_view data);
Crypto::Digest HmacSha256(std::string_view key, std::string_view data);
std::optional<std::string> GcmSeal(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view plain);
std::optional<std::string> GcmOpen(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view sealed);
// Whether two byte runs of one length are equal, in a time that does not depend on where they differ.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size);

// One AES-256 key schedule, enciphering and deciphering single blocks.
class Aes256 {
public:
    explicit Aes256(const uint8_t* key);
    void Encrypt(const uint8_t* in, uint8_t* out) const;
    void Decrypt(const uint8_t* in, uint8_t* out) const;

private:
    std::array<uint8_t, 240> roundKeys_{};
};

class CbcCipher {
public:
    CbcCipher(bool encrypt, const uint8_t* key, const uint8_t* iv);
    void Update(std::string_view input, std::string& output);
    bool Final(std::string& output);

private:
    Aes256 aes_;
    bool encrypt_;
    std::array<uint8_t, 16> chain_{};
    std::string pending_;  // bytes short of a block (deciphering: up to a whole block, held for the padding)
};

}  // namespace engine::PortableCrypto
