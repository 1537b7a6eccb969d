/*
 * Turns the boolean results of the engine's CBC cipher into CryptographicError and makes each
 * transform good for one pass: Update may be called any number of times, then Final once.
 */
#include "persistence/CryptoTransform.h"

#include "persistence/CryptographicError.h"

namespace StandardModule {

CryptoTransform::CryptoTransform(bool encrypt, const unsigned char* key32, const unsigned char* iv16)
    : cipher_(encrypt, key32, iv16), encrypt_(encrypt) {
    if (!cipher_.valid()) throw CryptographicError("Cannot set up the cipher.");
}

void CryptoTransform::Update(std::string_view input, std::string& output) {
    if (used_) throw CryptographicError("The transform has been used up.");
    if (!cipher_.Update(input, output)) throw CryptographicError("The cipher failed.");
}

std::string CryptoTransform::Update(std::string_view input) {
    std::string out;
    Update(input, out);
    return out;
}

void CryptoTransform::Final(std::string& output) {
    if (used_) throw CryptographicError("The transform has been used up.");
    // Set before the cipher runs, so a Final that throws also uses the transform up, and a second
    // call is refused.
    used_ = true;
    if (!cipher_.Final(output))
        throw CryptographicError(encrypt_ ? "The cipher failed."
                                          : "Padding is invalid or the data is not whole blocks.");
}

std::string CryptoTransform::Final() {
    std::string out;
    Final(out);
    return out;
}

}  // namespace StandardModule
