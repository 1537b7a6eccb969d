// The Crypto seam natively: OpenSSL.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>

#include "engine/base/Crypto.h"

namespace engine::Crypto {
namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Frees the EVP context on every return path; freeing a null one does nothing. It must not be
// copied, since both copies would free the same context.
struct Context {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

// EVP lengths are int, so a longer input would change value in the casts below.
bool Fits(std::string_view s) { return s.size() <= static_cast<size_t>(INT_MAX); }

}  // namespace

Digest Sha256(std::string_view data) {
    Digest out{};
    SHA256(Bytes(data), data.size(), out.data());
    return out;
}

Digest HmacSha256(std::string_view key, std::string_view data) {
    Digest out{};
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), Bytes(data), data.size(), out.data(), &size);
    return out;
}

// The size test runs first, so the cast cannot overflow.
bool RandomBytes(uint8_t* out, size_t size) { return size <= INT_MAX && RAND_bytes(out, static_cast<int>(size)) == 1; }

// Gives the ciphertext, as long as the plaintext, with the tag right after it, which is the layout
// GcmOpen splits.
std::optional<std::string> GcmSeal(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view plain) {
    if (!Fits(associated) || !Fits(plain)) return std::nullopt;
    std::string out(plain.size() + kGcmTagSize, '\0');
    auto* body = reinterpret_cast<unsigned char*>(out.data());
    Context c;
    int n = 0;
    // The steps run in order and stop at the first failure. An update with a null output feeds
    // associated data, which has to go in before the plaintext; the tag can be read only after the
    // final step.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &n, Bytes(associated), static_cast<int>(associated.size())) != 1 ||
        EVP_EncryptUpdate(c.ctx, body, &n, Bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, body + n, &n) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kGcmTagSize, body + plain.size()) != 1)
        return std::nullopt;
    return out;
}

// The plaintext is handed out only when the tag matches. Input shorter than a tag is refused
// first, as the subtraction below would wrap around.
std::optional<std::string> GcmOpen(const uint8_t* key, const uint8_t* nonce, std::string_view associated,
                                   std::string_view sealed) {
    if (sealed.size() < kGcmTagSize || !Fits(associated) || !Fits(sealed)) return std::nullopt;
    const size_t size = sealed.size() - kGcmTagSize;
    std::string plain(size, '\0');
    // A copy, because the control call takes a non-const pointer.
    std::string tag(sealed.substr(size));
    Context c;
    int n = 0;
    // The tag has to be set before the final step, which is where it is compared. Until then the
    // deciphered bytes are unverified, so a failure there drops them.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
        EVP_DecryptUpdate(c.ctx, nullptr, &n, Bytes(associated), static_cast<int>(associated.size())) != 1 ||
        EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, Bytes(sealed),
                          static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &n) != 1)
        return std::nullopt;
    return plain;
}

struct CbcCipher::State {
    Context context;
    bool encrypt;
};

// A failed setup leaves state_ empty, which Update and Final report as false; the constructor
// itself signals nothing.
CbcCipher::CbcCipher(bool encrypt, const uint8_t* key, const uint8_t* iv) : state_(std::make_unique<State>()) {
    state_->encrypt = encrypt;
    EVP_CIPHER_CTX* ctx = state_->context.ctx;
    const int ok = !ctx      ? 0
                   : encrypt ? EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv)
                             : EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    if (ok != 1) state_.reset();
    else EVP_CIPHER_CTX_set_padding(ctx, 1);
}

// Defaulted here because State is complete only in this file. A moved-from cipher has no state, so
// its Update and Final return false.
CbcCipher::CbcCipher(CbcCipher&&) noexcept = default;
CbcCipher& CbcCipher::operator=(CbcCipher&&) noexcept = default;
CbcCipher::~CbcCipher() = default;

// Appends to the output, which can lag behind the input because EVP holds back partial blocks and,
// when deciphering, the last whole one.
bool CbcCipher::Update(std::string_view input, std::string& output) {
    if (!state_) return false;
    size_t start = output.size();
    constexpr size_t kChunk = 1 << 20;  // EVP takes int lengths
    while (!input.empty()) {
        const size_t n = std::min(input.size(), kChunk);
        // One block more than the input, since a block held from an earlier call may come out with
        // this one.
        output.resize(start + n + kBlockSize);
        int written = 0;
        auto* out = reinterpret_cast<unsigned char*>(output.data() + start);
        const int ok = state_->encrypt
                           ? EVP_EncryptUpdate(state_->context.ctx, out, &written, Bytes(input), static_cast<int>(n))
                           : EVP_DecryptUpdate(state_->context.ctx, out, &written, Bytes(input), static_cast<int>(n));
        // Only the failed chunk's room is cut off; output from earlier chunks stays.
        if (ok != 1) {
            output.resize(start);
            return false;
        }
        start += static_cast<size_t>(written);
        input.remove_prefix(n);
    }
    output.resize(start);
    return true;
}

// Works once: the state is dropped on success and failure alike, so later calls return false. Bad
// padding on deciphering leaves the output at its old length.
bool CbcCipher::Final(std::string& output) {
    if (!state_) return false;
    const size_t start = output.size();
    output.resize(start + kBlockSize);
    int written = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data() + start);
    const int ok = state_->encrypt ? EVP_EncryptFinal_ex(state_->context.ctx, out, &written)
                                   : EVP_DecryptFinal_ex(state_->context.ctx, out, &written);
    state_.reset();
    output.resize(ok == 1 ? start + static_cast<size_t>(written) : start);
    return ok == 1;
}

}  // namespace engine::Crypto
