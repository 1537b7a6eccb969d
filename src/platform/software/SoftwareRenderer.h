#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Renderer.h"
#include "platform/software/DrawList.h"
#include "platform/software/GlyphSource.h"
#include "platform/software/Rasterizer.h"
#include "platform/software/Viewport.h"

namespace platform {

// Draws canvases into a pixel buffer it owns. Both backends use it: the headless one saves the buffer as
// PNG, the window streams it to the screen. Procedural sprites become coverage masks at the scale they are
// drawn and stay cached. RenderFrame keeps the buffer between frames and repaints only the pixels that
// the frame's commands change against the previous frame's (an unchanged frame repaints nothing).
class SoftwareRenderer final : public engine::IRenderer {
public:
    explicit SoftwareRenderer(IGlyphSource& fonts);

    // Size the buffer (kept between frames), clear the canvas area and paint the bars around it.
    void BeginFrame(int width, int height, engine::Vector2 canvasSize, engine::Color clear,
                    engine::Color bars = {0, 0, 0, 1});

    // One frame: `draw` issues its commands (the canvases' RenderAll); the regions where they differ
    // from the last frame's are cleared and redrawn, merged into a few rectangles. The whole buffer is
    // redrawn on the first frame, after a size or colour change, after immediate drawing, and when
    // incremental drawing is off.
    void RenderFrame(int width, int height, engine::Vector2 canvasSize, engine::Color clear, engine::Color bars,
                     const std::function<void(engine::IRenderer&)>& draw);
    void SetIncremental(bool on) { incremental_ = on; }
    // Pixels the last RenderFrame repainted.
    int64_t repaintedPixels() const { return repaintedPixels_; }
    // The rectangles it repainted (none when nothing changed), for uploading only those.
    const std::vector<PixelBox>& repaintedBoxes() const { return dirty_; }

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
    void Clear(engine::Color clear, engine::Color bars);
    PixelBox BoundsOf(const DrawList::Entry& entry);
    // The boxes within an entry's bounds that hold every pixel it may paint.
    void ChangedBoxes(const DrawList::Entry& entry, std::vector<PixelBox>& out) const;
    PixelBox OpaqueOf(const DrawList::Entry& entry) const;
    // The last command that paints all of `box` opaque (what lies under it there is never seen), or
    // the list's size when none does.
    size_t CoveringCommand(const DrawList& list, const PixelBox& box) const;
    // The last command after `after` that paints at least a quarter of `box` opaque, and that part of it
    // (`covered`); the list's size when none does.
    size_t MostlyCoveringCommand(const DrawList& list, const PixelBox& box, size_t after, PixelBox& covered) const;
    // Paints `box` as the whole list would, starting under it from the commands that hide the rest.
    void Repaint(const DrawList& list, const PixelBox& box, engine::Color clear, engine::Color bars);
    void Replay(const DrawList& list, const PixelBox& box, size_t from);
    static bool IsUpright(const engine::Affine2D& toPixels);
    static Patch GlyphPatch(const IGlyphSource::Glyph& glyph, float left, float top, float k);
    // Calls visit(patch, toPixels, toLocal) for every glyph of a text command.
    template <class Visit>
    void ForEachGlyph(const engine::Affine2D& transform, const engine::TextLayoutResult& layout, Visit visit);
    const Mask& ShapeMask(const engine::Sprite& sprite, int width, int height, float radiusPx);
    const Bitmap* BitmapFor(const engine::Sprite& sprite);

    IGlyphSource& fonts_;
    Viewport viewport_;
    std::vector<uint32_t> pixels_;
    std::map<std::tuple<uint64_t, int, int, int>, Mask> masks_;
    std::unordered_map<uint64_t, Bitmap> bitmaps_;
    Patch wedge_;                            // the radial fill of the image being drawn, if any
    PixelBox clip_{0, 0, 1 << 30, 1 << 30};  // where drawing may write

    // Retained frames.
    DrawList frames_[2];
    int current_ = 0;
    bool havePrevious_ = false, incremental_ = true;
    engine::Vector2 lastCanvas_;
    engine::Color lastClear_, lastBars_;
    int64_t repaintedPixels_ = 0;
    std::vector<PixelBox> dirty_;
    std::vector<PixelBox> marked_;  // one entry's boxes, kept for their memory
};

}  // namespace platform
