#pragma once
#include "engine/ui/FontMetrics.h"
#include "platform/software/Rasterizer.h"

namespace platform {

// Where the software renderer gets its glyphs: metrics for layout plus coverage masks for drawing. The font
// backend implements it, so the renderer needs no font library of its own.
class IGlyphSource : public engine::IFontMetrics {
public:
    struct Glyph {
        Mask mask;
        int left = 0;  // mask's left edge relative to the pen, in pixels
        int top = 0;   // mask's top edge below the line's top (baseline + ascent), in pixels
    };

    // The glyph rendered at `pixelSize`; a code point the font lacks shows as U+FFFD. Null only when no
    // font could be opened at all.
    virtual const Glyph* GetGlyph(const std::string& font, int pixelSize, char32_t codepoint) = 0;
    // Ascent in pixels of the font at pixelSize (for placing glyph masks).
    virtual int PixelAscent(const std::string& font, int pixelSize) = 0;
};

}  // namespace platform
