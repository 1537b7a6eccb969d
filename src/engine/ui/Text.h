#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A label: UTF-8 text in one font and size, aligned in its node's rectangle. Lines break at '\n', and at
// blanks when wrapping is on. Its preferred size is the size of its laid-out text.
class Text : public Graphic, public ILayoutElement {
public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    const std::string& font() const { return font_; }
    void SetFont(std::string font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap);

    float preferredWidth() const override;
    float preferredHeight() const override;

    // The glyphs laid out in `rect` (cached until the text, its style or the rectangle changes).
    const TextLayoutResult& LayoutIn(const Rect& rect);

    void Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) override;

    static constexpr const char* kDefaultFont = "DejaVuSans";

private:
    void Invalidate() {
        layoutValid_ = false;
        preferredValid_ = false;
    }
    Vector2 Preferred() const;

    std::string text_;
    std::string font_ = kDefaultFont;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = false;
    TextLayoutResult layout_;
    Rect layoutRect_;
    bool layoutValid_ = false;
    mutable Vector2 preferred_;
    mutable bool preferredValid_ = false;
};

}  // namespace engine
