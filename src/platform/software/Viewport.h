#pragma once
#include "engine/base/Affine2D.h"
#include "engine/base/Vector.h"

namespace platform {

// The portrait canvas scaled to fit a pixel area and centred in it, bars on the remaining sides.
struct Viewport {
    engine::Vector2 canvasSize{1080, 1920};
    float scale = 1;                 // pixels per canvas unit
    float offsetX = 0, offsetY = 0;  // top-left corner of the canvas, in pixels
    int width = 0, height = 0;       // the whole pixel area

    static Viewport Fit(int width, int height, engine::Vector2 canvasSize);

    // Canvas units (y up, origin bottom-left) to pixels (y down, origin top-left), and back.
    engine::Affine2D CanvasToPixels() const { return {scale, 0, 0, -scale, offsetX, offsetY + canvasSize.y * scale}; }
    engine::Vector2 PixelToCanvas(float px, float py) const {
        return {(px - offsetX) / scale, canvasSize.y - (py - offsetY) / scale};
    }
};

}  // namespace platform
