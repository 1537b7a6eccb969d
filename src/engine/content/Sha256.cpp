/*
 * Writes SHA-256 digests as hex text and recognises text of that form.
 */
#include "engine/content/Sha256.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Crypto.h"

namespace engine {

std::string Sha256Hex(std::string_view bytes) {
    static const char* kHex = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : Crypto::Sha256(bytes)) {
        // High half first, so the text reads in byte order: 0x3a becomes '3', then 'a'.
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 15]);
    }
    return text;
}

bool IsSha256Hex(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace engine
