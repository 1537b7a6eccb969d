#pragma once
#include <algorithm>

#include "engine/base/Rect.h"
#include "engine/base/Vector.h"

namespace engine {

// An axis-aligned box by its corners.
struct Bounds2D {
    Vector2 min, max;
};

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Translate, then rotate counter-clockwise by degrees, then scale: the usual local-to-parent order.
    static Affine2D TRS(Vector2 translation, float degrees, Vector2 scale);

    Vector2 TransformPoint(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 TransformVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the rectangle's four corners, transformed.
    Bounds2D TransformBounds(const Rect& r) const {
        const Vector2 corners[4] = {TransformPoint(r.min()), TransformPoint({r.x + r.width, r.y}),
                                    TransformPoint(r.max()), TransformPoint({r.x, r.y + r.height})};
        Bounds2D box{corners[0], corners[0]};
        for (const auto& p : corners) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
        return box;
    }
    float Determinant() const { return a * d - b * c; }
    // A degenerate transform (zero scale) has no inverse: returns false and leaves out untouched.
    bool Inverse(Affine2D& out) const;
    // (this * o): apply o first, then this.
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

}  // namespace engine
