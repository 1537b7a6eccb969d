/*
 * Holds a string with its style and draws it with one renderer call, getting line breaks and glyph
 * positions from TextLayout when they are asked for. Setters ignore an unchanged value and
 * otherwise just clear validity flags; the next Preferred or LayoutIn call does the work. Size and
 * placement are cached apart, because the preferred size does not depend on alignment or on where
 * the rectangle lies.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

Text::Text() { SetColor(Color::Black()); }

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Invalidate();
}
void Text::SetFont(std::string font) {
    if (font == font_) return;
    font_ = std::move(font);
    Invalidate();
}
void Text::SetFontSize(int size) {
    size = std::clamp(size, 1, 1000);
    if (size == fontSize_) return;
    fontSize_ = size;
    Invalidate();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    // Alignment moves the glyphs but leaves the block's size alone, so the measured preferred size
    // stays valid.
    layoutValid_ = false;
}
void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Invalidate();
}

Vector2 Text::Preferred() const {
    if (!preferredValid_) {
        // Wrapped text is as wide as its box; its height follows from the lines that gives.
        float wrapWidth = 0;
        if (wrap_)
            if (auto* rt = rectTransform()) wrapWidth = rt->rect().width;
        preferred_ = TextLayout::Measure(text_, font_, fontSize_, wrapWidth);
        // A wrapped size is measured afresh on each call, because the box can change width without
        // a setter here being called.
        preferredValid_ = !wrap_;
    }
    return preferred_;
}

float Text::preferredWidth() const { return Preferred().x; }
float Text::preferredHeight() const { return Preferred().y; }

const TextLayoutResult& Text::LayoutIn(const Rect& rect) {
    if (!layoutValid_ || !(rect == layoutRect_)) {
        TextLayout::Layout(text_, font_, fontSize_, alignment_, rect, wrap_ ? rect.width : 0, layout_);
        layoutRect_ = rect;
        layoutValid_ = true;
    }
    return layout_;
}

void Text::Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) {
    if (text_.empty()) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    renderer.DrawText(toCanvas, LayoutIn(rect), c);
}

}  // namespace engine
