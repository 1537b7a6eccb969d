/*
 * Fits a canvas into a pixel area at the largest scale that shows all of it and centres it there.
 */
#include "platform/software/Viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

Viewport Viewport::Fit(int width, int height, engine::Vector2 canvasSize) {
    Viewport v;
    v.canvasSize = canvasSize;
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    v.scale = std::min(v.width / canvasSize.x, v.height / canvasSize.y);
    if (!(v.scale > 0)) v.scale = 1;
    // Rounded down to a whole pixel, so the canvas starts on a pixel edge.
    v.offsetX = std::floor((v.width - canvasSize.x * v.scale) * 0.5f);
    v.offsetY = std::floor((v.height - canvasSize.y * v.scale) * 0.5f);
    return v;
}

}  // namespace platform
