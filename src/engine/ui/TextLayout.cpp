/*
 * Turns UTF-8 into positioned glyphs: the text is decoded to code points, broken into lines, then
 * either measured or placed in a rectangle. Measure and Layout share BreakLines, so a size
 * measured at some wrap width matches the block laid out at that same width. Font figures come
 * from the current FontMetrics, and y grows upwards, so later lines have lower baselines.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/base/TextEncoding.h"
#include "engine/ui/FontMetrics.h"

namespace engine {
namespace {

// The range is half-open: the newline or blank that ended the line lies outside it.
struct Line {
    size_t begin, end;  // range in the decoded text
    float width;
};

// Breaks the text into lines; a wrapped line drops the blank it broke at.
void BreakLines(const std::u32string& text, const std::string& font, int size, float wrapWidth,
                std::vector<Line>& lines, std::vector<float>& advances) {
    IFontMetrics& metrics = FontMetrics::Current();
    advances.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            advances[i] = 0;
            continue;
        }
        advances[i] = metrics.Advance(font, size, text[i]);
        // Kerning with the next character is folded into this advance, so line widths and pen
        // positions are plain sums of advances.
        if (i + 1 < text.size() && text[i + 1] != U'\n')
            advances[i] += metrics.Kerning(font, size, text[i], text[i + 1]);
    }
    size_t start = 0;
    float width = 0;
    size_t lastBlank = std::u32string::npos;
    float widthAtBlank = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastBlank = std::u32string::npos;
            continue;
        }
        // A blank never forces a break, and a line takes at least one character even if that is
        // wider than the box. With wrapWidth 50 and advances of 10, "aaa bbb" overflows at the
        // second b (50 + 10): the line ends at the blank with width 30, and the next begins at the
        // first b with width 10.
        if (wrapWidth > 0 && i > start && width + advances[i] > wrapWidth && text[i] != U' ') {
            if (lastBlank != std::u32string::npos && lastBlank > start) {
                lines.push_back({start, lastBlank, widthAtBlank});
                start = lastBlank + 1;
                width = 0;
                for (size_t j = start; j < i; ++j) width += advances[j];
            } else {
                lines.push_back({start, i, width});
                start = i;
                width = 0;
            }
            lastBlank = std::u32string::npos;
        }
        if (text[i] == U' ') {
            lastBlank = i;
            widthAtBlank = width;
        }
        width += advances[i];
    }
    // Added even when it is empty, so empty text still measures one line high.
    lines.push_back({start, text.size(), width});
}

}  // namespace

std::u32string TextLayout::Decode(std::string_view s) { return Utf8ToCodePoints(s); }

Vector2 TextLayout::Measure(std::string_view utf8, const std::string& font, int size, float wrapWidth) {
    std::u32string text = Decode(utf8);
    std::vector<Line> lines;
    std::vector<float> advances;
    BreakLines(text, font, size, wrapWidth, lines, advances);
    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    return {width, lines.size() * FontMetrics::Current().LineHeight(font, size)};
}

void TextLayout::Layout(std::string_view utf8, const std::string& font, int size, TextAnchor alignment,
                        const Rect& rect, float wrapWidth, TextLayoutResult& out) {
    IFontMetrics& metrics = FontMetrics::Current();
    out.font = font;
    out.fontSize = size;
    out.ascent = metrics.Ascent(font, size);
    out.lineHeight = metrics.LineHeight(font, size);
    out.glyphs.clear();
    std::u32string text = Decode(utf8);
    std::vector<Line> lines;
    std::vector<float> advances;
    BreakLines(text, font, size, wrapWidth, lines, advances);
    float blockWidth = 0;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    float blockHeight = lines.size() * out.lineHeight;
    out.size = {blockWidth, blockHeight};
    float hf = HorizontalFraction(alignment), vf = VerticalFractionFromTop(alignment);
    // The spare height is shared out by vf: with a height of 100, a block of 40 and vf 0.5, the
    // block starts 30 below the upper edge. A block taller than the rectangle makes the spare
    // negative and sticks out.
    float top = rect.y + rect.height - (rect.height - blockHeight) * vf;
    out.glyphs.reserve(text.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = rect.x + (rect.width - l.width) * hf;
        float baseline = top - li * out.lineHeight - out.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            // Blanks get no glyph but still move the pen.
            if (text[i] != U' ') out.glyphs.push_back({text[i], {x, baseline}});
            x += advances[i];
        }
    }
}

}  // namespace engine
