/*
 * A plain colour value with per-channel arithmetic that does not clamp, so results may leave 0..1
 * until ToRgba32 packs them.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace engine {

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    // The default, opaque white, leaves the other colour unchanged in operator*.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // This is transparent black, so a Lerp from it to White passes through grey: halfway is 0.5 in
    // all four channels. To fade without changing the hue, start from WithAlpha(0) of the target.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#rrggbb" or "#rrggbbaa"; anything else gives the fallback.
    static Color FromHex(std::string_view hex, Color fallback = White());

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Channels are compared exactly, so computed colours that differ only by float rounding are
    // unequal.
    constexpr bool operator==(const Color&) const = default;
    // Values of t outside 0..1 extrapolate: from 0 to 1 at t = 1.5 a channel becomes 1.5.
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // 0xRRGGBBAA with each channel clamped and rounded.
    uint32_t ToRgba32() const;
};

}  // namespace engine
