#pragma once
#include <string>
#include <string_view>

#include "engine/base/Crypto.h"

namespace StandardModule {

// One pass of AES-256-CBC with PKCS#7 padding over a byte stream, in either direction.
// Errors (a ciphertext that is not whole blocks, bad padding) throw CryptographicError.
class CryptoTransform {
public:
    CryptoTransform(bool encrypt, const unsigned char* key32, const unsigned char* iv16);

    // Bytes ready so far; the rest comes out of Final.
    std::string Update(std::string_view input);
    void Update(std::string_view input, std::string& output);  // appends
    std::string Final();
    void Final(std::string& output);  // appends

private:
    engine::Crypto::CbcCipher cipher_;
    bool encrypt_;
    bool used_ = false;
};

}  // namespace StandardModule
