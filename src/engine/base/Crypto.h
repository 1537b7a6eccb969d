#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The cryptography the settings and save files use, synchronous and in one place: OpenSSL natively, the
// portable implementation (PortableCrypto) in the browser, whose own cryptography is asynchronous only.
namespace Crypto {

using Digest = std::array<uint8_t, 32>;
constexpr size_t kKeySize = 32, kGcmNonceSize = 12, kGcmTagSize = 16, kBlockSize = 16;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view data);
// Bytes from the system's random source; false when it has none.
bool RandomBytes(uint8_t* out, size_t size);

// AES-256-GCM with a 12-byte nonce: the ciphertext followed by its 16-byte tag, and back (none when the tag
// or the associated data does not match).
std::optional<std::string> GcmSeal(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view plain);
std::optional<std::string> GcmOpen(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view sealed);

// AES-256-CBC with PKCS#7 padding over a byte stream, in either direction.
class CbcCipher {
public:
    CbcCipher(bool encrypt, const uint8_t* key, const uint8_t* iv);
    CbcCipher(CbcCipher&&) noexcept;
    CbcCipher& operator=(CbcCipher&&) noexcept;
    ~CbcCipher();
    bool valid() const { return state_ != nullptr; }
    // Appends the bytes ready so far.
    bool Update(std::string_view input, std::string& output);
    // Appends the rest; false for a ciphertext that is not whole blocks or has bad padding.
    bool Final(std::string& output);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Crypto

}  // namespace engine
