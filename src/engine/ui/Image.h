#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or a plain quad) stretched over its node's rectangle: simple, sliced (corners kept, middle
// stretched) or filled: partly shown from an edge, or swept around its centre like a clock.
class Image : public Graphic, public ILayoutElement {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }
    // Sizes the node to the sprite.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;

    void Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
};

}  // namespace engine
