/*
 * Builds and inverts 2D affine transforms whose (a, b) is the transformed x axis and (c, d) the
 * transformed y axis.
 */
#include "engine/base/Affine2D.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2D Affine2D::TRS(Vector2 translation, float degrees, Vector2 scale) {
    float cs = 1, sn = 0;
    if (degrees != 0) {
        double rad = degrees * std::numbers::pi / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    // Each rotated axis is scaled by its own factor: 90 degrees with scale (2, 3) gives about a=0,
    // b=2, c=-3, d=0.
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
}

bool Affine2D::Inverse(Affine2D& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // The new translation is the old one sent through the inverted linear part and negated, so a
    // to d of out must be set first.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

}  // namespace engine
