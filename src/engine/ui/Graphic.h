#pragma once
#include "engine/base/Affine2D.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/core/Component.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/TweenTarget.h"

namespace engine {

class RectTransform;

// Something a canvas draws and hit-tests within its node's rectangle. Its colour is multiplied by a tint
// that cross-fades animate (the state colours of buttons) and by the opacity of enclosing canvas groups.
class Graphic : public Component, public TweenTarget {
public:
    Color color() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    // False: the element is transparent to input, pointers hit whatever lies below it.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // Fade the tint to `target` over `duration` seconds (0: at once); without useAlpha the tint's opacity
    // stays as it is.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    // What is drawn: colour x tint, with the group opacity applied.
    Color DrawColor(float groupAlpha) const;

    RectTransform* rectTransform() const;

    // Tweens: Colour.
    bool GetTweenValue(TweenProperty property, TweenValue& value) const override;
    void SetTweenValue(TweenProperty property, const TweenValue& value) override;

    virtual void Render(IRenderer& renderer, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) = 0;
    // Whether a point (in local units) hits the element.
    virtual bool Raycast(Vector2 local, const Rect& rect) const { return rect.Contains(local); }

protected:
    void Update() override;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color tint_ = Color::White(), tintFrom_ = Color::White(), tintTo_ = Color::White();
    double fadeElapsed_ = 0, fadeDuration_ = 0;
    bool fading_ = false, fadeUnscaled_ = false;
};

}  // namespace engine
