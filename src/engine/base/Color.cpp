/*
 * Converts hex colour text to float channels and float channels to a packed 32-bit value.
 */
#include "engine/base/Color.h"

#include <cmath>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the result within 0..255, so a channel cannot spill into its neighbour's
// bits when packed; 0.5 becomes 127.5 and rounds to 128.
uint32_t Channel(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Color Color::FromHex(std::string_view hex, Color fallback) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes the bytes 255,
    // 128, 0, 255.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return fallback;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

uint32_t Color::ToRgba32() const { return Channel(r) << 24 | Channel(g) << 16 | Channel(b) << 8 | Channel(a); }

}  // namespace engine
