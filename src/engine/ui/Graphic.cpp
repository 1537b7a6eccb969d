/*
 * Blends a graphic's own colour with a separate tint that can move over time. A cross-fade records
 * its start, target and clock, and Update then advances it each frame until the target is reached.
 * Tweens write the colour and fades write the tint, so neither overwrites the other.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    if (duration <= 0) {
        tint_ = target;
        fading_ = false;
        return;
    }
    // Starting from the current tint lets a new fade take over a running one without a jump.
    tintFrom_ = tint_;
    tintTo_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
    FrameDemand::RequestFrame();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(tint_.WithAlpha(alpha), duration, ignoreTimeScale, true);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color_ * tint_;
    c.a *= groupAlpha;
    return c;
}

void Graphic::Update() {
    if (!fading_) return;
    fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The cap stops a long frame from overshooting; the divisor is above zero because
    // CrossFadeColor applies other durations at once.
    float t = static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_));
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1) fading_ = false;
    else FrameDemand::RequestRedraw();
}

bool Graphic::GetTweenValue(TweenProperty property, TweenValue& value) const {
    if (property != TweenProperty::Colour) return false;
    value = TweenValue(color_);
    return true;
}

void Graphic::SetTweenValue(TweenProperty property, const TweenValue& value) {
    if (property == TweenProperty::Colour) SetColor(value.AsColor());
}

}  // namespace engine
