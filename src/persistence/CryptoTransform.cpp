/*
 * Streams data through AES-256 in CBC mode with an OpenSSL context, in the direction chosen at
 * construction. Call Update as often as needed with consecutive pieces, then Final once to flush
 * the last block. Both append to the caller's string, and the result is complete only after Final.
 * Final gives up the context, so any later call on the same object throws.
 */
#include "persistence/CryptoTransform.h"

#include <openssl/evp.h>

#include "persistence/CryptographicError.h"

namespace StandardModule {

void CryptoTransform::Deleter::operator()(evp_cipher_ctx_st* ctx) const { EVP_CIPHER_CTX_free(ctx); }

CryptoTransform::CryptoTransform(bool encrypt, const unsigned char* key32, const unsigned char* iv16)
    : ctx_(EVP_CIPHER_CTX_new()), encrypt_(encrypt) {
    if (!ctx_) throw CryptographicError("Cannot create a cipher context.");
    int ok = encrypt ? EVP_EncryptInit_ex(ctx_.get(), EVP_aes_256_cbc(), nullptr, key32, iv16)
                     : EVP_DecryptInit_ex(ctx_.get(), EVP_aes_256_cbc(), nullptr, key32, iv16);
    if (ok != 1) throw CryptographicError("Cannot set up the cipher.");
    // Padding lets the input have any length; Final adds it when encrypting, and checks and strips
    // it when decrypting.
    EVP_CIPHER_CTX_set_padding(ctx_.get(), 1);
}

CryptoTransform::CryptoTransform(CryptoTransform&&) noexcept = default;
CryptoTransform& CryptoTransform::operator=(CryptoTransform&&) noexcept = default;
CryptoTransform::~CryptoTransform() = default;

void CryptoTransform::Update(std::string_view input, std::string& output) {
    if (!ctx_) throw CryptographicError("The transform has been used up.");
    std::size_t start = output.size();
    constexpr std::size_t kChunk = 1 << 20;  // EVP takes int lengths
    while (!input.empty()) {
        std::size_t n = std::min(input.size(), kChunk);
        // The cipher may release a block held back from an earlier call on top of this input,
        // hence 16 bytes of room beyond n.
        output.resize(start + n + 16);
        int written = 0;
        int ok = encrypt_
                     ? EVP_EncryptUpdate(ctx_.get(), reinterpret_cast<unsigned char*>(output.data() + start), &written,
                                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(n))
                     : EVP_DecryptUpdate(ctx_.get(), reinterpret_cast<unsigned char*>(output.data() + start), &written,
                                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(n));
        if (ok != 1) throw CryptographicError("The cipher failed.");
        // Moves on by what was written, not by n: 20 bytes into a fresh encryptor yield 16, and 4
        // wait inside the context.
        start += static_cast<std::size_t>(written);
        input.remove_prefix(n);
    }
    // Cuts off the spare room.
    output.resize(start);
}

std::string CryptoTransform::Update(std::string_view input) {
    std::string out;
    Update(input, out);
    return out;
}

void CryptoTransform::Final(std::string& output) {
    if (!ctx_) throw CryptographicError("The transform has been used up.");
    std::size_t start = output.size();
    output.resize(start + 16);
    int written = 0;
    int ok = encrypt_
                 ? EVP_EncryptFinal_ex(ctx_.get(), reinterpret_cast<unsigned char*>(output.data() + start), &written)
                 : EVP_DecryptFinal_ex(ctx_.get(), reinterpret_cast<unsigned char*>(output.data() + start), &written);
    // Released before the result is checked, so a failed Final uses up the transform as well.
    ctx_.reset();
    if (ok != 1) {
        // Gives the caller's string its former length back before throwing.
        output.resize(start);
        throw CryptographicError(encrypt_ ? "The cipher failed."
                                          : "Padding is invalid or the data is not whole blocks.");
    }
    // Encrypting adds one full block here, so those 20 bytes end as 32. Decrypting the 32 gives 16
    // from Update and the last 4 here.
    output.resize(start + static_cast<std::size_t>(written));
}

std::string CryptoTransform::Final() {
    std::string out;
    Final(out);
    return out;
}

}  // namespace StandardModule
