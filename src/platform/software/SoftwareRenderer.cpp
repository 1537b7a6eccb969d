#include "platform/software/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Debug.h"
#include "platform/software/PngFile.h"

namespace platform {
namespace {

using engine::Affine2D;
using engine::Color;
using engine::Rect;

// Drops the lowest byte, the alpha, so a buffer pixel is 0x00RRGGBB.
uint32_t Rgb(Color c) { return c.ToRgba32() >> 8; }

// Texture sizes are rounded so that a slowly animated size reuses a few cached masks.
int QuantizeSize(float px) {
    // Sizes up to 64 stay exact. Above that the step is 1/32 of the power of two below the size:
    // 101 has octave 6 and step 2 and becomes 102, 1000 has octave 9 and step 16 and becomes 1008.
    // Rounding goes up, so a mask is not smaller than its area until the cap of 4096.
    int v = std::max(1, static_cast<int>(std::ceil(px)));
    if (v <= 64) return v;
    int octave = 0;
    for (int t = v; t > 1; t >>= 1) ++octave;
    int step = 1 << std::max(0, octave - 5);
    v = (v + step - 1) / step * step;
    return std::min(v, 4096);
}

// On reaching this count ShapeMask empties the whole cache instead of evicting single masks.
constexpr size_t kMaxCachedMasks = 512;

}  // namespace

// Only a reference is kept, so the glyph source must outlive the renderer.
SoftwareRenderer::SoftwareRenderer(IGlyphSource& fonts) : fonts_(fonts) {}

void SoftwareRenderer::BeginFrame(int width, int height, engine::Vector2 canvasSize, Color clear, Color bars) {
    viewport_ = Viewport::Fit(width, height, canvasSize);
    pixels_.resize(static_cast<size_t>(viewport_.width) * viewport_.height);
    // Immediate drawing follows: the next retained frame cannot build on this buffer.
    havePrevious_ = false;
    // Must precede Clear, which works out the right and bottom edges of the canvas from it.
    lastCanvas_ = canvasSize;
    clip_ = {0, 0, viewport_.width, viewport_.height};
    Clear(clear, bars);
}

// Fills through clip_, so RenderFrame can use it to reset a single dirty box as well as the whole
// buffer.
void SoftwareRenderer::Clear(Color clear, Color bars) {
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width}, clip_);
    // The offsets are already whole numbers, so only the far edges need rounding. A 1080 by 1920
    // canvas in a 1920 by 1080 buffer has scale 0.5625 and offset 656, and its right edge 656 +
    // 607.5 rounds to 1264.
    int x0 = static_cast<int>(viewport_.offsetX), y0 = static_cast<int>(viewport_.offsetY);
    int x1 = static_cast<int>(std::lround(viewport_.offsetX + lastCanvas_.x * viewport_.scale));
    int y1 = static_cast<int>(std::lround(viewport_.offsetY + lastCanvas_.y * viewport_.scale));
    // The bars are painted over everything and the canvas on top of them; when the canvas covers
    // the whole buffer the first fill is skipped.
    if (x0 > 0 || y0 > 0 || x1 < viewport_.width || y1 < viewport_.height)
        r.Fill(Rgb(bars), 0, 0, viewport_.width, viewport_.height);
    r.Fill(Rgb(clear), x0, y0, x1, y1);
}

namespace {

// The pixels the rasterizer may visit for a rectangle in local units, one pixel of margin around.
PixelBox PixelBounds(const Affine2D& toPixels, const Rect& r) {
    // Transforming the rectangle and taking its bounds also covers rotated commands, at the price
    // of a box larger than the shape.
    const engine::Bounds2D box = toPixels.TransformBounds(r);
    const float minX = box.min.x, maxX = box.max.x, minY = box.min.y, maxY = box.max.y;
    constexpr float kLimit = 1 << 28;
    // Written as a negated "all in range" so that NaN, which fails every comparison, also ends up
    // here. Converting such values to int would be undefined.
    if (!(minX > -kLimit && maxX < kLimit && minY > -kLimit && maxY < kLimit))
        return {-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};  // not finite or huge: everything
    // A span from 10.3 to 20.5 becomes 9 to 23.
    return {static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
            static_cast<int>(std::ceil(maxX)) + 2, static_cast<int>(std::ceil(maxY)) + 2};
}

// Two boxes become one where that paints no more pixels than both apart (overlapping, or lined up side
// by side), until no such pair is left; too many become their bounding box. Boxes left apart may overlap:
// a pixel in both is repainted twice, to the same value.
void MergeBoxes(std::vector<PixelBox>& boxes) {
    constexpr size_t kMaxBoxes = 96;
    auto worthMerging = [](const PixelBox& a, const PixelBox& b) {
        const bool touch = a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
        return touch && a.Union(b).area() <= a.area() + b.area();
    };
    std::vector<PixelBox> apart;  // no two worth merging
    for (PixelBox box : boxes) {
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < apart.size();) {
                if (!worthMerging(apart[i], box)) {
                    ++i;
                    continue;
                }
                box = box.Union(apart[i]);
                apart[i] = apart.back();
                apart.pop_back();
                grew = true;
            }
        }
        apart.push_back(box);
    }
    if (apart.size() > kMaxBoxes) {
        PixelBox all = apart[0];
        for (const auto& b : apart) all = all.Union(b);
        apart.assign(1, all);
    }
    boxes.swap(apart);
}

// The columns a convex polygon reaches between two pixel rows: its corners there and where its edges
// cross the rows.
bool SpanBetween(const engine::Vector2 (&corners)[4], float top, float bottom, float& left, float& right) {
    left = std::numeric_limits<float>::max();
    right = std::numeric_limits<float>::lowest();
    for (int k = 0; k < 4; ++k) {
        engine::Vector2 p = corners[k], q = corners[(k + 1) % 4];
        if (p.y > q.y) std::swap(p, q);
        if (q.y < top || p.y > bottom) continue;
        auto at = [&](float y) { return q.y - p.y < 1e-6f ? p.x : p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y); };
        const float x0 = at(std::max(p.y, top)), x1 = at(std::min(q.y, bottom));
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
    }
    return left <= right;
}

}  // namespace

void SoftwareRenderer::ChangedBoxes(const DrawList::Entry& e, std::vector<PixelBox>& out) const {
    // A turned picture (the bar along a diagonal) covers a thin slanted strip of its bounding box: bands
    // of rows, each as wide as the strip is there, mark only the pixels it reaches.
    constexpr int kBand = 24;
    const PixelBox& bounds = e.bounds;
    const Affine2D toPixels = e.text ? Affine2D{} : viewport_.CanvasToPixels() * e.image.transform;
    if (e.text || (toPixels.b == 0 && toPixels.c == 0) || bounds.empty() || bounds.y1 - bounds.y0 < 4 * kBand) {
        out.push_back(bounds);
        return;
    }
    const Rect& r = e.image.rect;
    const engine::Vector2 corners[4] = {toPixels.TransformPoint(r.min()), toPixels.TransformPoint({r.x + r.width, r.y}),
                                        toPixels.TransformPoint(r.max()),
                                        toPixels.TransformPoint({r.x, r.y + r.height})};
    for (int y = bounds.y0; y < bounds.y1; y += kBand) {
        const int y1 = std::min(bounds.y1, y + kBand);
        float left = 0, right = 0;
        // One pixel of margin all round, as in the bounding box.
        if (!SpanBetween(corners, static_cast<float>(y - 1), static_cast<float>(y1 + 1), left, right)) continue;
        const PixelBox band =
            PixelBox{static_cast<int>(std::floor(left)) - 1, y, static_cast<int>(std::ceil(right)) + 2, y1}
                .Intersection(bounds);
        if (!band.empty()) out.push_back(band);
    }
}

// Gives the pixels a command may touch, by the same transforms and the same early exits for zero
// alpha or size that drawing uses. It reads viewport_, so RenderFrame stores the new viewport
// before calling it.
PixelBox SoftwareRenderer::BoundsOf(const DrawList::Entry& e) {
    if (e.text) {
        PixelBox box;
        if (e.color.a <= 0) return box;
        // Walks the glyphs through the same function as DrawText, so the measured regions are
        // exactly the painted ones.
        ForEachGlyph(e.transform, e.layout, [&](const Patch& p, const Affine2D& toPixels, const Affine2D&) {
            box = box.Union(PixelBounds(toPixels, p.region));
        });
        return box;
    }
    const auto& cmd = e.image;
    if (cmd.color.a <= 0 || cmd.rect.width <= 0 || cmd.rect.height <= 0) return {};
    return PixelBounds(viewport_.CanvasToPixels() * cmd.transform, cmd.rect);
}

// Pixels an image command paints in a solid colour at full opacity whatever lay under them: an
// upright plain rectangle, or the solid middle of an upright rounded one (its edges are blended).
// Half a pixel inside, so that no rounding of pixel centres decides.
PixelBox SoftwareRenderer::OpaqueOf(const DrawList::Entry& e) const {
    if (e.text) return {};
    const auto& cmd = e.image;
    if (cmd.color.a < 1 || cmd.rect.width <= 0 || cmd.rect.height <= 0) return {};
    if (cmd.type != engine::ImageType::Simple && cmd.type != engine::ImageType::Sliced) return {};
    Rect solid = cmd.rect;
    if (const engine::Sprite* sprite = cmd.sprite) {
        // As DrawImage draws a sliced rounded rectangle: its centre patch is a solid fill.
        if (cmd.type != engine::ImageType::Sliced || sprite->shape() != engine::SpriteShape::RoundedRect ||
            sprite->cornerRadius() <= 0 || !cmd.fillCenter)
            return {};
        const float r = sprite->cornerRadius();
        const float rs = r * std::min({1.0f, solid.width / (2 * r), solid.height / (2 * r)});
        if (solid.width - 2 * rs <= 1e-3f || solid.height - 2 * rs <= 1e-3f) return {};
        solid = {solid.x + rs, solid.y + rs, solid.width - 2 * rs, solid.height - 2 * rs};
    }
    const Affine2D toPixels = viewport_.CanvasToPixels() * cmd.transform;
    if (toPixels.b != 0 || toPixels.c != 0) return {};
    const engine::Bounds2D b = toPixels.TransformBounds(solid);
    constexpr float kLimit = 1 << 28;
    if (!(b.min.x > -kLimit && b.max.x < kLimit && b.min.y > -kLimit && b.max.y < kLimit)) return {};
    return {static_cast<int>(std::ceil(b.min.x)), static_cast<int>(std::ceil(b.min.y)),
            static_cast<int>(std::floor(b.max.x)), static_cast<int>(std::floor(b.max.y))};
}

size_t SoftwareRenderer::CoveringCommand(const DrawList& list, const PixelBox& box) const {
    for (size_t i = list.size(); i-- > 0;) {
        const auto& e = list[i];
        if (e.bounds.Contains(box) && OpaqueOf(e).Contains(box)) return i;
    }
    return list.size();
}

size_t SoftwareRenderer::MostlyCoveringCommand(const DrawList& list, const PixelBox& box, size_t after,
                                               PixelBox& covered) const {
    for (size_t i = list.size(); i-- > after + 1;) {
        const auto& e = list[i];
        if (!e.bounds.Intersects(box)) continue;
        covered = OpaqueOf(e).Intersection(box);
        if (covered.area() * 4 >= box.area()) return i;
    }
    return list.size();
}

void SoftwareRenderer::Repaint(const DrawList& list, const PixelBox& box, Color clear, Color bars) {
    // Under a command that covers the box, neither the background nor earlier commands show.
    const size_t cover = CoveringCommand(list, box);
    const bool covered = cover != list.size();
    // Most of the box under a later opaque command (the board under a bar that reaches past its solid
    // middle): that part starts from it, the rest around it is repainted on its own.
    PixelBox inner;
    const size_t mostly = MostlyCoveringCommand(list, box, covered ? cover : 0, inner);
    if (mostly != list.size() && (!covered || mostly > cover)) {
        const PixelBox around[4] = {{box.x0, box.y0, box.x1, inner.y0},
                                    {box.x0, inner.y1, box.x1, box.y1},
                                    {box.x0, inner.y0, inner.x0, inner.y1},
                                    {inner.x1, inner.y0, box.x1, inner.y1}};
        for (const PixelBox& part : around)
            if (!part.empty()) Repaint(list, part, clear, bars);
        clip_ = inner;
        Replay(list, inner, mostly);
        return;
    }
    clip_ = box;
    if (!covered) Clear(clear, bars);
    Replay(list, box, covered ? cover : 0);
}

void SoftwareRenderer::Replay(const DrawList& list, const PixelBox& box, size_t from) {
    for (size_t i = from; i < list.size(); ++i) {
        const auto& e = list[i];
        if (!e.bounds.Intersects(box)) continue;
        if (e.text) DrawText(e.transform, e.layout, e.color);
        else DrawImage(e.image);
    }
}

void SoftwareRenderer::RenderFrame(int width, int height, engine::Vector2 canvasSize, Color clear, Color bars,
                                   const std::function<void(engine::IRenderer&)>& draw) {
    const Viewport fitted = Viewport::Fit(width, height, canvasSize);
    const bool sameView = havePrevious_ && fitted.width == viewport_.width && fitted.height == viewport_.height &&
                          fitted.scale == viewport_.scale && fitted.offsetX == viewport_.offsetX &&
                          fitted.offsetY == viewport_.offsetY && canvasSize == lastCanvas_ && clear == lastClear_ &&
                          bars == lastBars_;
    viewport_ = fitted;
    pixels_.resize(static_cast<size_t>(viewport_.width) * viewport_.height);
    lastCanvas_ = canvasSize;
    lastClear_ = clear;
    lastBars_ = bars;
    const PixelBox screen{0, 0, viewport_.width, viewport_.height};

    DrawList& list = frames_[current_];
    const DrawList& previous = frames_[1 - current_];
    list.Clear();
    draw(list);

    bool full = !sameView || !incremental_;
    dirty_.clear();
    std::vector<PixelBox>& marked = marked_;
    auto changed = [&](const DrawList::Entry& e) {
        marked.clear();
        ChangedBoxes(e, marked);
        for (const PixelBox& b : marked) {
            const PixelBox on = b.Intersection(screen);
            if (!on.empty()) dirty_.push_back(on);
        }
    };
    auto known = [&](DrawList::Entry& e) -> DrawList::Entry& {
        if (!e.boundsKnown) {
            e.bounds = BoundsOf(e);
            e.boundsKnown = true;
        }
        return e;
    };
    if (!full) {
        // Pair equal commands in order (a monotone matching); every command left unpaired, of either
        // frame, marks its pixels. Outside those, each pixel is painted by the same commands in the
        // same order as before. The common end is paired first, then the rest front to back, skipping
        // a few commands where some were added or removed.
        const size_t n = list.size(), m = previous.size();
        size_t endNew = n, endOld = m;
        auto carry = [&](size_t i, size_t j) {
            list[i].bounds = previous[j].bounds;
            list[i].boundsKnown = true;
        };
        if (n != m) {
            while (endNew > 0 && endOld > 0 && DrawList::Same(list[endNew - 1], previous[endOld - 1])) {
                --endNew;
                --endOld;
                carry(endNew, endOld);
            }
        }
        constexpr size_t kLookahead = 8;
        size_t i = 0, j = 0;
        while (i < endNew && j < endOld) {
            if (DrawList::Same(list[i], previous[j])) {
                carry(i++, j++);
                continue;
            }
            const size_t leftNew = endNew - i, leftOld = endOld - j;
            size_t skip = 0;
            if (leftNew > leftOld) {  // some were added: is previous[j] a little further on?
                for (size_t t = 1; t <= std::min(kLookahead, leftNew - leftOld) && !skip; ++t)
                    if (DrawList::Same(list[i + t], previous[j])) skip = t;
                for (size_t t = 0; t < skip; ++t) changed(known(list[i + t]));
                i += skip;
            } else if (leftOld > leftNew) {  // some were removed
                for (size_t t = 1; t <= std::min(kLookahead, leftOld - leftNew) && !skip; ++t)
                    if (DrawList::Same(list[i], previous[j + t])) skip = t;
                for (size_t t = 0; t < skip; ++t) changed(previous[j + t]);
                j += skip;
            }
            if (skip) continue;
            changed(previous[j++]);
            changed(known(list[i++]));
        }
        for (; j < endOld; ++j) changed(previous[j]);
        for (; i < endNew; ++i) changed(known(list[i]));
        MergeBoxes(dirty_);
        int64_t area = 0;
        for (const auto& b : dirty_) area += b.area();
        // Most of the screen changed: one pass over all of it costs less.
        if (area * 2 > screen.area()) full = true;
    }
    for (size_t i = 0; i < list.size(); ++i) known(list[i]);
    if (full) dirty_.assign(1, screen);

    repaintedPixels_ = 0;
    for (const auto& box : dirty_) {
        Repaint(list, box, clear, bars);
        repaintedPixels_ += box.area();
    }
    clip_ = screen;
    havePrevious_ = true;
    current_ = 1 - current_;
}

const Mask& SoftwareRenderer::ShapeMask(const engine::Sprite& sprite, int width, int height, float radiusPx) {
    // The radius is keyed in quarter pixels: 6.1 gives 24 and 6.2 gives 25. Radii that round to
    // the same quarter share the mask made first.
    auto key = std::make_tuple(sprite.id(), width, height, static_cast<int>(std::lround(radiusPx * 4)));
    auto it = masks_.find(key);
    if (it != masks_.end()) return it->second;
    // This invalidates references returned earlier, so a caller must finish with one mask before
    // asking for another.
    if (masks_.size() >= kMaxCachedMasks) masks_.clear();
    Mask m = sprite.shape() == engine::SpriteShape::Ellipse ? RasterizeEllipse(width, height)
                                                            : RasterizeRoundedRect(width, height, radiusPx);
    return masks_.emplace(key, std::move(m)).first->second;
}

const Bitmap* SoftwareRenderer::BitmapFor(const engine::Sprite& sprite) {
    auto it = bitmaps_.find(sprite.id());
    if (it == bitmaps_.end()) {
        Bitmap b;
        std::string error;
        if (!LoadPng(sprite.path(), b, &error))
            engine::Debug::LogError("[SoftwareRenderer] Could not read " + sprite.path().string() + ": " + error);
        // A failed load is stored as well, so a file is tried and its error logged once per
        // sprite, not once per draw.
        it = bitmaps_.emplace(sprite.id(), std::move(b)).first;
    }
    return it->second.width > 0 ? &it->second : nullptr;
}

// Cuts the rectangle into up to 3 by 3 patches, each with its own linear map from local units to
// texels. `full` fixes that map and `visible` only crops, so a partly filled image is cut off and
// not squeezed.
void SoftwareRenderer::DrawSliced(const Rect& full, const Rect& visible, const Slices& s, const Mask* mask,
                                  const Bitmap* bitmap, bool solidCentre, bool fillCenter, const Affine2D& toPixels,
                                  const Affine2D& toLocal, Color color) {
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width}, clip_);
    // Four cuts bound three columns: a width of 100 from x = 0 with borders of 10 gives 0, 10, 90,
    // 100.
    float dx[4] = {full.x, full.x + s.destLeft, full.x + full.width - s.destRight, full.x + full.width};
    float tu[4] = {0, s.texLeft, s.texWidth - s.texRight, static_cast<float>(s.texWidth)};
    // Rows bottom to top; texel rows run top to bottom.
    float dy[4] = {full.y, full.y + s.destBottom, full.y + full.height - s.destTop, full.y + full.height};
    // Falls from texHeight to 0 while dy rises, because local y points up and texel rows run down.
    float tv[4] = {static_cast<float>(s.texHeight), s.texHeight - s.texBottom, s.texTop, 0};
    // Two borders that meet on both sides (the ends of a bar) map linearly as one: draw them as one patch
    // so the long middle of a bar is walked once, not once per half.
    if (dx[2] - dx[1] < 1e-4f && tu[2] == tu[1] && s.destLeft > 0 && s.destRight > 0 &&
        std::fabs(s.texLeft / s.destLeft - s.texRight / s.destRight) < 1e-4f * s.texLeft / s.destLeft) {
        // Pushing both inner cuts to the end leaves the other two columns empty, and the loop
        // skips them. With borders of 20 on a width of 40 and 20 texels each, the cuts become 0,
        // 40, 40, 40 on both sides.
        dx[1] = dx[2] = dx[3];
        tu[1] = tu[2] = tu[3];
    }
    if (dy[2] - dy[1] < 1e-4f && tv[2] == tv[1] && s.destBottom > 0 && s.destTop > 0 &&
        std::fabs(s.texBottom / s.destBottom - s.texTop / s.destTop) < 1e-4f * s.texTop / s.destTop) {
        dy[1] = dy[2] = dy[3];
        tv[1] = tv[2] = tv[3];
    }
    const float vx0 = visible.x, vx1 = visible.x + visible.width, vy0 = visible.y, vy1 = visible.y + visible.height;
    for (int j = 0; j < 3; ++j) {
        float ya = dy[j], yb = dy[j + 1], vBottom = tv[j], vTop = tv[j + 1];
        // Empty rows are skipped before the divisions below, which need a positive extent.
        if (yb - ya <= 0 || vBottom - vTop <= 0) continue;
        for (int i = 0; i < 3; ++i) {
            float xa = dx[i], xb = dx[i + 1], ua = tu[i], ub = tu[i + 1];
            if (xb - xa <= 0 || ub - ua <= 0) continue;
            bool centre = i == 1 && j == 1;
            if (centre && !fillCenter) continue;
            Patch p;
            float rx0 = std::max(xa, vx0), rx1 = std::min(xb, vx1), ry0 = std::max(ya, vy0), ry1 = std::min(yb, vy1);
            if (rx1 <= rx0 || ry1 <= ry0) continue;
            p.region = {rx0, ry0, rx1 - rx0, ry1 - ry0};
            // A solid centre gets no mask or bitmap and is painted in the plain colour.
            if (!(centre && solidCentre)) {
                p.mask = mask;
                p.bitmap = bitmap;
                // Defines u = u0 + x * du. For x from 10 to 90 and texels 20 to 22, du is 0.025
                // and u0 is 19.75, which gives 20 and 22 at the two ends.
                p.du = (ub - ua) / (xb - xa);
                p.u0 = ua - xa * p.du;
                float dvs = (vBottom - vTop) / (yb - ya);
                // Negative because v falls as y rises; v0 is chosen so that the top edge yb lands
                // on vTop.
                p.dv = -dvs;
                p.v0 = vTop + yb * dvs;
                int texW = mask ? mask->width : bitmap ? bitmap->width : 1;
                int texH = mask ? mask->height : bitmap ? bitmap->height : 1;
                // Limits the patch to its own texels: 20 to 22 allows 20 and 21. Using uMin as the
                // lower bound keeps the range from turning inside out.
                p.uMin = std::clamp(static_cast<int>(std::floor(ua)), 0, texW - 1);
                p.uMax = std::clamp(static_cast<int>(std::ceil(ub)) - 1, p.uMin, texW - 1);
                p.vMin = std::clamp(static_cast<int>(std::floor(vTop)), 0, texH - 1);
                p.vMax = std::clamp(static_cast<int>(std::ceil(vBottom)) - 1, p.vMin, texH - 1);
                if (mask) {
                    // The mask's opaque area cut to this patch. Its upper ends are exclusive,
                    // hence the + 1.
                    p.opaqueU0 = std::max(mask->opaqueU0, p.uMin);
                    p.opaqueU1 = std::min(mask->opaqueU1, p.uMax + 1);
                    p.opaqueV0 = std::max(mask->opaqueV0, p.vMin);
                    p.opaqueV1 = std::min(mask->opaqueV1, p.vMax + 1);
                }
            }
            // DrawImage sets wedge_ for the image at hand, and each of its patches must carry the
            // same wedge.
            if (wedge_.wedge) {
                p.wedge = true;
                p.clockwise = wedge_.clockwise;
                p.wide = wedge_.wide;
                p.cx = wedge_.cx;
                p.cy = wedge_.cy;
                p.sx = wedge_.sx;
                p.sy = wedge_.sy;
                p.ex = wedge_.ex;
                p.ey = wedge_.ey;
            }
            r.Draw(p, toPixels, toLocal, color);
        }
    }
}

void SoftwareRenderer::DrawImage(const engine::ImageDrawCommand& cmd) {
    if (cmd.color.a <= 0 || cmd.rect.width <= 0 || cmd.rect.height <= 0) return;
    Affine2D toPixels = viewport_.CanvasToPixels() * cmd.transform;
    Affine2D toLocal;
    // A transform without an inverse has collapsed to a line or a point, so there is nothing to
    // paint.
    if (!toPixels.Inverse(toLocal)) return;
    Rect full = cmd.rect, visible = full;
    // Clears the wedge of the previous image, which would otherwise cut this one too.
    wedge_ = Patch{};
    if (cmd.type == engine::ImageType::Filled) {
        float f = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        switch (cmd.fillMethod) {
            case engine::FillMethod::Horizontal:
                // A quarter fill of a 200 wide image shows 50 units from the left, or from x + 150
                // when fillOrigin is 1.
                visible.width = full.width * f;
                if (cmd.fillOrigin == 1) visible.x = full.x + full.width - visible.width;
                break;
            case engine::FillMethod::Vertical:
                visible.height = full.height * f;
                if (cmd.fillOrigin == 1) visible.y = full.y + full.height - visible.height;
                break;
            case engine::FillMethod::Radial360:
                // A full circle needs no wedge; its start and end directions would coincide.
                if (f < 1) {
                    // Start directions with y up, indexed by origin: bottom, right, top, left.
                    static const float kStart[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    int origin = std::clamp(cmd.fillOrigin, 0, 3);
                    // Positive angles turn counterclockwise when y points up, so a clockwise fill
                    // turns by a negative angle.
                    double turn = f * 2 * 3.14159265358979323846 * (cmd.fillClockwise ? -1 : 1);
                    float sx = kStart[origin][0], sy = kStart[origin][1];
                    float cs = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
                    wedge_.wedge = true;
                    wedge_.clockwise = cmd.fillClockwise;
                    wedge_.wide = f > 0.5f;
                    wedge_.cx = full.x + full.width * 0.5f;
                    wedge_.cy = full.y + full.height * 0.5f;
                    // Both directions are stretched with the rectangle, so an eighth of a turn
                    // ends at a corner whatever the proportions. On 200 by 100, clockwise from the
                    // top, the end direction is about (141, 71), the line to the top right corner.
                    wedge_.sx = sx * full.width;
                    wedge_.sy = sy * full.height;
                    wedge_.ex = (sx * cs - sy * sn) * full.width;
                    wedge_.ey = (sx * sn + sy * cs) * full.height;
                }
                break;
        }
    }
    // Pixels per local unit along each axis; taking the length of the transformed axis makes it
    // hold for rotated images.
    float sx = std::hypot(toPixels.a, toPixels.b), sy = std::hypot(toPixels.c, toPixels.d);
    const engine::Sprite* sprite = cmd.sprite;
    if (!sprite) {
        // Without borders the whole rectangle is the centre patch, so fillCenter is passed as true
        // or nothing would show.
        Slices s{0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
        DrawSliced(full, visible, s, nullptr, nullptr, false, true, toPixels, toLocal, cmd.color);
        return;
    }
    if (sprite->shape() == engine::SpriteShape::Bitmap) {
        const Bitmap* b = BitmapFor(*sprite);
        // An unreadable picture is replaced by a plain rectangle in the command's colour.
        if (!b) {
            Slices s{0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
            DrawSliced(full, visible, s, nullptr, nullptr, false, true, toPixels, toLocal, cmd.color);
            return;
        }
        Slices s{0, 0, 0, 0, 0, 0, 0, 0, b->width, b->height};
        if (cmd.type == engine::ImageType::Sliced) {
            const engine::SpriteBorder& br = sprite->border();
            // Borders wider than the rectangle shrink in proportion, on each axis separately: 30 +
            // 30 on a width of 40 become 20 + 20. Their texel widths stay, so the whole border art
            // is still shown.
            float fx = br.left + br.right > full.width ? full.width / (br.left + br.right) : 1;
            float fy = br.bottom + br.top > full.height ? full.height / (br.bottom + br.top) : 1;
            s = {br.left * fx, br.bottom * fy, br.right * fx, br.top * fy, br.left,
                 br.bottom,    br.right,       br.top,        b->width,    b->height};
        }
        DrawSliced(full, visible, s, nullptr, b, false, cmd.fillCenter, toPixels, toLocal, cmd.color);
        return;
    }
    if (cmd.type == engine::ImageType::Sliced && sprite->shape() == engine::SpriteShape::RoundedRect &&
        sprite->cornerRadius() > 0) {
        float r = sprite->cornerRadius();
        // Limits the corner so that two fit on each side: a radius of 40 in a height of 60 gives f
        // = 0.75 and rs = 30.
        float f = std::min({1.0f, full.width / (2 * r), full.height / (2 * r)});
        float rs = r * f;
        int rp = std::max(1, static_cast<int>(std::lround(rs * std::min(sx, sy))));
        // No stretchable middle along an axis whose borders meet (a bar's height): the two borders then
        // join into one linear patch.
        int midX = full.width - 2 * rs > 1e-3f ? 2 : 0, midY = full.height - 2 * rs > 1e-3f ? 2 : 0;
        // The mask holds just the corners and at most two middle texels per axis, so it does not
        // depend on the length of the shape. A 300 by 60 image at scale 1 with radius 30 uses a 62
        // by 60 mask.
        const Mask& m = ShapeMask(*sprite, 2 * rp + midX, 2 * rp + midY, static_cast<float>(rp));
        float t = static_cast<float>(rp);
        Slices s{rs, rs, rs, rs, t, t, t, t, m.width, m.height};
        DrawSliced(full, visible, s, &m, nullptr, true, cmd.fillCenter, toPixels, toLocal, cmd.color);
        return;
    }
    // Stretched over the whole rectangle: rasterised at the size it covers.
    int mw = QuantizeSize(full.width * sx), mh = QuantizeSize(full.height * sy);
    // The corner radius scales with the mask, by the smaller ratio, so corners stay round when the
    // sprite is stretched unevenly.
    float radiusPx = sprite->cornerRadius() * std::min(mw / sprite->size().x, mh / sprite->size().y);
    const Mask& m = ShapeMask(*sprite, mw, mh, radiusPx);
    Slices s{0, 0, 0, 0, 0, 0, 0, 0, m.width, m.height};
    // The centre is not solid here: without borders it is the whole shape, and painting it plain
    // would give a rectangle.
    DrawSliced(full, visible, s, &m, nullptr, false, true, toPixels, toLocal, cmd.color);
}

// Accepts an even, positive scale with y flipped and no turn, such as a = 0.5625 and d = -0.5625.
// The tolerances are relative to the scale, so tiny and huge text are judged alike.
bool SoftwareRenderer::IsUpright(const Affine2D& toPixels) {
    const float s = toPixels.a;
    return s > 0 && std::fabs(toPixels.b) <= 1e-4f * s && std::fabs(toPixels.c) <= 1e-4f * s &&
           std::fabs(toPixels.d + s) <= 1e-3f * s;
}

// One glyph mask with its top-left corner at (left, top) in local units, `k` texels per local unit.
Patch SoftwareRenderer::GlyphPatch(const IGlyphSource::Glyph& glyph, float left, float top, float k) {
    Patch p;
    // `top` is the upper edge and y points up, so the region starts one glyph height below it.
    p.region = {left, top - glyph.mask.height / k, glyph.mask.width / k, glyph.mask.height / k};
    // Points into the glyph, so the patch must not outlive it.
    p.mask = &glyph.mask;
    p.du = k;
    // Gives u = (x - left) * k: with k = 2 and left = 10, x = 15 reads texel 10. Likewise v = (top
    // - y) * k.
    p.u0 = -left * k;
    p.dv = -k;
    p.v0 = top * k;
    p.uMax = glyph.mask.width - 1;
    p.vMax = glyph.mask.height - 1;
    return p;
}

template <class Visit>
void SoftwareRenderer::ForEachGlyph(const Affine2D& transform, const engine::TextLayoutResult& layout, Visit visit) {
    if (layout.glyphs.empty() || layout.fontSize <= 0) return;
    Affine2D toPixels = viewport_.CanvasToPixels() * transform;
    Affine2D toLocal;
    if (!toPixels.Inverse(toLocal)) return;
    // Text that is only scaled and moved (nearly all of it) is rendered at the pixel size it is shown
    // at and drawn texel for pixel from whole-pixel corners: resampling a mask made for another size,
    // or from a corner between pixels, drops rows and columns (the top of an "a" or a "t" went missing).
    const bool upright = IsUpright(toPixels);
    // For turned or skewed text the square root of the area factor serves as one average scale.
    const float scale = upright ? toPixels.a : std::sqrt(std::fabs(toPixels.Determinant()));
    int pixelSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * scale)), 1, 512);
    // Turned text rounds its size above 32: 33 becomes 34 and 69 becomes 68.
    if (!upright) {
        // Sizes are rounded (finer for small text) so that animated turns and scales reuse a few faces.
        if (pixelSize > 64) pixelSize = (pixelSize + 2) / 4 * 4;
        else if (pixelSize > 32) pixelSize = (pixelSize + 1) / 2 * 2;
    }
    // For upright text this is the exact scale, so one texel covers one pixel; otherwise it fits
    // the mask's rounded size to the font size.
    const float k = upright ? scale : static_cast<float>(pixelSize) / layout.fontSize;    // texels per local unit
    const float ascent = static_cast<float>(fonts_.PixelAscent(layout.font, pixelSize));  // in texels
    for (const engine::GlyphPlacement& g : layout.glyphs) {
        const IGlyphSource::Glyph* glyph = fonts_.GetGlyph(layout.font, pixelSize, g.codepoint);
        // Characters without a glyph or with an empty mask paint nothing, and skipping them does
        // not move the others, because each placement has its own pen.
        if (!glyph || glyph->mask.width == 0) continue;
        float left = g.pen.x + glyph->left / k;
        // glyph->top counts downwards from the ascent line, so it is subtracted while y points up;
        // the pixel version below adds it.
        float top = g.pen.y + (ascent - glyph->top) / k;
        if (upright) {
            // The corner is rounded in pixels and mapped back, because patches are given in local
            // units. A pen at 10.3 with left = 2 puts the corner at pixel 12.
            const engine::Vector2 pen = toPixels.TransformPoint(g.pen);  // on the baseline, y down
            const engine::Vector2 corner =
                toLocal.TransformPoint({std::round(pen.x + glyph->left), std::round(pen.y - ascent + glyph->top)});
            left = corner.x;
            top = corner.y;
        }
        visit(GlyphPatch(*glyph, left, top, k), toPixels, toLocal);
    }
}

void SoftwareRenderer::DrawText(const Affine2D& transform, const engine::TextLayoutResult& layout, Color color) {
    if (color.a <= 0) return;
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width}, clip_);
    ForEachGlyph(transform, layout, [&](const Patch& p, const Affine2D& toPixels, const Affine2D& toLocal) {
        r.Draw(p, toPixels, toLocal, color);
    });
}

}  // namespace platform
