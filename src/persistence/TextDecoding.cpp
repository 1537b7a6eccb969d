/*
 * Turns bytes of uncertain encoding into valid UTF-8. One function measures the sequence at the
 * front of the input, and both the validity test and the repair advance by its result. Decoding
 * picks the route by byte order mark and drops the mark.
 */
#include "persistence/TextDecoding.h"

#include "engine/base/TextEncoding.h"

namespace StandardModule {
namespace {

// Length of the valid UTF-8 sequence at the start of s, 0 when malformed.
std::size_t SequenceLength(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    // Tests the bounds first, so a sequence cut off at the end counts as malformed.
    auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // A lower second byte would be overlong here; after 0xF4, one above 0x8F would pass
        // U+10FFFF.
        if (c == 0xF0 && b(1) < 0x90) return 0;
        if (c == 0xF4 && b(1) > 0x8F) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

bool TextDecoding::IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t n = SequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string TextDecoding::RepairUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    while (!bytes.empty()) {
        std::size_t n = SequenceLength(bytes);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a valid character right after it survives. A cut-off
            // 0xE2 0x82 gives two replacement characters.
            n = 1;
        } else {
            out.append(bytes.data(), n);
        }
        bytes.remove_prefix(n);
    }
    return out;
}

std::string TextDecoding::DecodeBytes(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return RepairUtf8(bytes.substr(3));
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        bool little = bytes[0] == '\xFF';
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // Byte order decides which of the pair is low: 41 00 after FF FE and 00 41 after FE FF
            // both give 0x0041.
            auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        std::string out = engine::Utf16ToUtf8(units);
        if (bytes.size() % 2 != 0) out += "\xEF\xBF\xBD";  // a dangling half unit
        return out;
    }
    return RepairUtf8(bytes);
}

}  // namespace StandardModule
