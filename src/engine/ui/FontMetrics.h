#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Glyph measurements the UI needs for preferred sizes and text layout. The platform installs the real
// font backend; without one (pure engine tests) a fixed-width approximation answers.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    // Horizontal advance of one code point at `size` units.
    virtual float Advance(const std::string& font, int size, char32_t codepoint) = 0;
    // Distance between baselines of consecutive lines, and the part above the baseline.
    virtual float LineHeight(const std::string& font, int size) = 0;
    virtual float Ascent(const std::string& font, int size) = 0;
    // Extra advance between a pair of code points (negative brings them closer: "AV", "To").
    virtual float Kerning(const std::string& font, int size, char32_t left, char32_t right) { return 0; }
};

class FontMetrics {
public:
    // The installed backend, or the approximation. Never null.
    static IFontMetrics& Current();
    // nullptr restores the approximation. The caller keeps ownership.
    static void Install(IFontMetrics* metrics);
};

}  // namespace engine
