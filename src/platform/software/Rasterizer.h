#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Affine2D.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"

namespace platform {

// An 8-bit coverage picture, row 0 at the top. Procedural sprites and glyphs are kept in this form and
// tinted when drawn.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> data;
    // A rectangle of texels that are all fully covered (empty when unknown).
    int opaqueU0 = 0, opaqueU1 = 0, opaqueV0 = 0, opaqueV1 = 0;
    uint8_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// A straight-alpha RGBA picture (PNG sprites), row 0 at the top, 0xAABBGGRR in memory order R, G, B, A.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Opaque 0x00RRGGBB pixels, row 0 at the top.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

// One rectangle of a picture to draw. Destination pixels whose centres map (through the inverse transform)
// into `region` (half-open, in the picture's local units) are painted; the picture is sampled at
// u = u0 + lx * du, v = v0 + ly * dv (nearest texel, clamped to [uMin, uMax] x [vMin, vMax]).
// Patches of one picture that share an edge partition the pixels exactly, so sliced pictures have no seams.
struct Patch {
    engine::Rect region;
    const Mask* mask = nullptr;  // none (and no bitmap): solid
    const Bitmap* bitmap = nullptr;
    float u0 = 0, du = 0, v0 = 0, dv = 0;
    int uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    // Texels [opaqueU0, opaqueU1) x [opaqueV0, opaqueV1) are known to be fully covered: pixels sampling
    // them are painted without reading the mask (most of a long bar).
    int opaqueU0 = 0, opaqueU1 = 0, opaqueV0 = 0, opaqueV1 = 0;
    // Only pixels inside a wedge around (cx, cy) (local units) are painted: from direction (sx, sy)
    // sweeping to (ex, ey), clockwise or not, over more than half a turn when `wide`.
    bool wedge = false, clockwise = true, wide = false;
    float cx = 0, cy = 0, sx = 0, sy = 0, ex = 0, ey = 0;
};

// Pixels a drawing may touch: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    bool Intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersection(const PixelBox& o) const;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class Rasterizer {
public:
    explicit Rasterizer(PixelTarget target) : target_(target), clip_{0, 0, target.width, target.height} {}
    // Only pixels inside `clip` are written; they get exactly the values an unclipped drawing gives them.
    Rasterizer(PixelTarget target, PixelBox clip);

    void Fill(uint32_t rgb, int x0, int y0, int x1, int y1);
    // toPixels maps local units to pixel coordinates (x right, y down).
    void Draw(const Patch& patch, const engine::Affine2D& toPixels, const engine::Affine2D& toLocal,
              engine::Color color);

private:
    void DrawWedgeSpan(const Patch& p, uint32_t* row, int first, int last, float lx0, float ly0,
                       const engine::Affine2D& toLocal, engine::Color color);
    void DrawSpan(const Patch& p, uint32_t* row, int y, int first, int last, float lx0, float ly0,
                  const engine::Affine2D& toLocal, uint32_t srb, uint32_t sg, uint32_t alpha, uint32_t r, uint32_t g,
                  uint32_t b);
    PixelTarget target_;
    PixelBox clip_;
};

// `n` pixels set to one colour, sixteen at a time where the compiler has vector types.
void FillRun(uint32_t* p, int n, uint32_t rgb);
// One colour (0x00RRGGBB) at opacity alpha (0..256) over `n` pixels through as many coverage bytes:
// pixel i gets opacity (c + c / 128) * alpha / 256 of coverage c, and is left as it was where c is 0.
void BlendCoverageRun(uint32_t* p, const uint8_t* coverage, int n, uint32_t rgb, uint32_t alpha);

// Coverage masks of the procedural shapes at a given pixel size, anti-aliased over one pixel.
Mask RasterizeRoundedRect(int width, int height, float radius);

}  // namespace platform

namespace platform {
// An ellipse filling the whole mask.
Mask RasterizeEllipse(int width, int height);
}  // namespace platform
