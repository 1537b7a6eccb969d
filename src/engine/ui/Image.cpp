/*
 * Reports a sprite's size to the layout and turns the image's settings into one draw command for
 * the renderer.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (auto* rt = rectTransform(); rt && sprite_) {
        rt->SetSizeWithCurrentAnchors(0, sprite_->size().x);
        rt->SetSizeWithCurrentAnchors(1, sprite_->size().y);
    }
}

// A sliced sprite asks only for its borders, as its middle stretches: borders of 12 and 12 give
// 24, whatever the sprite's width. Without a sprite the answer is 0.
float Image::preferredWidth() const {
    if (!sprite_) return 0;
    if (type_ == ImageType::Sliced) return sprite_->border().left + sprite_->border().right;
    return sprite_->size().x;
}

float Image::preferredHeight() const {
    if (!sprite_) return 0;
    if (type_ == ImageType::Sliced) return sprite_->border().bottom + sprite_->border().top;
    return sprite_->size().y;
}

void Image::Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) {
    ImageDrawCommand c;
    c.transform = toCanvas;
    c.rect = rect;
    // A borrowed pointer, null for a plain quad; sprite_ keeps the sprite alive during the draw
    // call.
    c.sprite = sprite_.get();
    c.color = DrawColor(groupAlpha);
    c.type = type_;
    c.fillAmount = fillAmount_;
    c.fillMethod = fillMethod_;
    c.fillOrigin = fillOrigin_;
    c.fillClockwise = fillClockwise_;
    c.fillCenter = fillCenter_;
    // A fully transparent image sends nothing to the renderer.
    if (c.color.a <= 0) return;
    renderer.DrawImage(c);
}

}  // namespace engine
