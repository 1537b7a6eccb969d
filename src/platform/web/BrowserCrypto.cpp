// The Crypto seam in the browser, whose own cryptography (SubtleCrypto) answers only asynchronously: the
// portable implementation, with the page's random source behind getentropy.
#include <unistd.h>

#include <algorithm>

#include "engine/base/Crypto.h"
#include "engine/base/PortableCrypto.h"

namespace engine::Crypto {

Digest Sha256(std::string_view data) { return PortableCrypto::Sha256(data); }

Digest HmacSha256(std::string_view key, std::string_view data) { return PortableCrypto::HmacSha256(key, data); }

// Walks the buffer in steps of 256, the last one shorter: a size of 600 makes calls for 256, 256
// and 88 bytes. A size of 0 makes no call and returns true. On false the buffer may be partly
// filled, so its content must not be used.
bool RandomBytes(uint8_t* out, size_t size) {
    // getentropy hands out at most 256 bytes a call.
    for (size_t at = 0; at < size; at += 256)
        if (getentropy(out + at, std::min<size_t>(256, size - at)) != 0) return false;
    return true;
}

std::optional<std::string> GcmSeal(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view plain) {
    return PortableCrypto::GcmSeal(key, nonce, associated, plain);
}

std::optional<std::string> GcmOpen(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view sealed) {
    return PortableCrypto::GcmOpen(key, nonce, associated, sealed);
}

// A complete type only in this file, so the moves and the destructor, which have to delete a
// State, are defaulted here.
struct CbcCipher::State {
    PortableCrypto::CbcCipher cipher;
};

CbcCipher::CbcCipher(bool encrypt, const uint8_t* key, const uint8_t* iv)
    : state_(std::make_unique<State>(State{PortableCrypto::CbcCipher(encrypt, key, iv)})) {}
CbcCipher::CbcCipher(CbcCipher&&) noexcept = default;
CbcCipher& CbcCipher::operator=(CbcCipher&&) noexcept = default;
CbcCipher::~CbcCipher() = default;

bool CbcCipher::Update(std::string_view input, std::string& output) {
    // A cipher that was moved from or already finished has no state; the output is then left
    // untouched.
    if (!state_) return false;
    state_->cipher.Update(input, output);
    return true;
}

bool CbcCipher::Final(std::string& output) {
    if (!state_) return false;
    const bool ok = state_->cipher.Final(output);
    // Dropped whatever the result, so a finished cipher refuses a further Update or Final.
    state_.reset();
    return ok;
}

}  // namespace engine::Crypto
