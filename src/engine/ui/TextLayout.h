#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vector.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct GlyphPlacement {
    char32_t codepoint;
    Vector2 pen;  // left end of the glyph's baseline, in the text's local units
};

struct TextLayoutResult {
    std::string font;
    int fontSize = 0;
    float ascent = 0;  // of the font at fontSize, for placing glyph bitmaps
    float lineHeight = 0;
    std::vector<GlyphPlacement> glyphs;
    Vector2 size;  // width of the widest line, height of all lines
};

// Lays UTF-8 text out in lines: explicit line breaks, and word wrapping at `wrapWidth` when it is above 0.
// Malformed UTF-8 shows as U+FFFD.
class TextLayout {
public:
    static std::u32string Decode(std::string_view utf8);
    // Size of the laid-out block (a text element's preferred size).
    static Vector2 Measure(std::string_view utf8, const std::string& font, int size, float wrapWidth = 0);
    // Glyph positions for the block aligned in `rect`.
    static void Layout(std::string_view utf8, const std::string& font, int size, TextAnchor alignment, const Rect& rect,
                       float wrapWidth, TextLayoutResult& out);
};

}  // namespace engine
