#pragma once
#include "engine/base/Color.h"
#include "engine/base/Vector.h"

namespace engine {

// What a tween can animate. Channels: positions, scale and rotation (Euler degrees) use x, y, z;
// colours r, g, b, a; group opacity x; rectangle size x, y. LocalPosition is the position relative to
// the parent (for a UI rectangle: its anchored position).
enum class TweenProperty { Position, LocalPosition, Scale, Rotation, Colour, GroupAlpha, Size, Custom };

struct TweenValue {
    float v[4] = {0, 0, 0, 0};

    constexpr TweenValue() = default;
    constexpr TweenValue(float x, float y = 0, float z = 0, float w = 0) : v{x, y, z, w} {}
    constexpr TweenValue(Vector2 p) : v{p.x, p.y, 0, 0} {}
    constexpr TweenValue(Vector3 p) : v{p.x, p.y, p.z, 0} {}
    constexpr TweenValue(Color c) : v{c.r, c.g, c.b, c.a} {}
    constexpr Vector2 AsVector2() const { return {v[0], v[1]}; }
    constexpr Vector3 AsVector3() const { return {v[0], v[1], v[2]}; }
    constexpr Color AsColor() const { return {v[0], v[1], v[2], v[3]}; }
    constexpr float operator[](int i) const { return v[i]; }
    constexpr float& operator[](int i) { return v[i]; }
    constexpr bool operator==(const TweenValue&) const = default;
};

// Implemented by components with animatable properties (a rectangle transform, an image, a group):
// the small getter/setter a Tween drives. For example:
//
//     class CanvasGroup : public Component, public TweenTarget {
//         bool GetTweenValue(TweenProperty p, TweenValue& v) const override {
//             if (p != TweenProperty::GroupAlpha) return false;
//             v = TweenValue(alpha);
//             return true;
//         }
//         void SetTweenValue(TweenProperty, const TweenValue& v) override { SetAlpha(v[0]); }
//     };
class TweenTarget {
public:
    virtual ~TweenTarget() = default;
    // False when this component has no such property.
    virtual bool GetTweenValue(TweenProperty property, TweenValue& value) const = 0;
    virtual void SetTweenValue(TweenProperty property, const TweenValue& value) = 0;
};

}  // namespace engine
