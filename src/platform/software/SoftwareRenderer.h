#pragma once
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Renderer.h"
#include "platform/software/GlyphSource.h"
#include "platform/software/Rasterizer.h"
#include "platform/software/Viewport.h"

namespace platform {

// Draws canvases into a pixel buffer it owns. Both backends use it: the headless one saves the buffer as
// PNG, the window streams it to the screen. Procedural sprites become coverage masks at the scale they are
// drawn and stay cached.
class SoftwareRenderer final : public engine::IRenderer {
public:
    explicit SoftwareRenderer(IGlyphSource& fonts);

    // Size the buffer (kept between frames), clear the canvas area and paint the bars around it.
    void BeginFrame(int width, int height, engine::Vector2 canvasSize, engine::Color clear,
                    engine::Color bars = {0, 0, 0, 1});

    void DrawImage(const engine::ImageDrawCommand& command) override;
    void DrawText(const engine::Affine2D& transform, const engine::TextLayoutResult& layout,
                  engine::Color color) override;

    const Viewport& viewport() const { return viewport_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    int width() const { return viewport_.width; }
    int height() const { return viewport_.height; }
    // 0x00RRGGBB at a pixel (tests).
    uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y) * viewport_.width + x]; }
    size_t cachedMaskCount() const { return masks_.size(); }

private:
    struct Slices {
        float destLeft, destBottom, destRight, destTop;  // border widths in local units
        float texLeft, texBottom, texRight, texTop;      // border widths in texels
        int texWidth, texHeight;
    };
    void DrawSliced(const engine::Rect& full, const engine::Rect& visible, const Slices& s, const Mask* mask,
                    const Bitmap* bitmap, bool solidCentre, bool fillCenter, const engine::Affine2D& toPixels,
                    const engine::Affine2D& toLocal, engine::Color color);
    static bool IsUpright(const engine::Affine2D& toPixels);
    void DrawUprightText(const engine::Affine2D& toPixels, const engine::Affine2D& toLocal,
                         const engine::TextLayoutResult& layout, engine::Color color);
    static void DrawGlyph(Rasterizer& r, const IGlyphSource::Glyph& glyph, float left, float top, float k,
                          const engine::Affine2D& toPixels, const engine::Affine2D& toLocal, engine::Color color);
    const Mask& ShapeMask(const engine::Sprite& sprite, int width, int height, float radiusPx);
    const Bitmap* BitmapFor(const engine::Sprite& sprite);

    IGlyphSource& fonts_;
    Viewport viewport_;
    std::vector<uint32_t> pixels_;
    std::map<std::tuple<uint64_t, int, int, int>, Mask> masks_;
    std::unordered_map<uint64_t, Bitmap> bitmaps_;
    Patch wedge_;  // the radial fill of the image being drawn, if any
};

}  // namespace platform
