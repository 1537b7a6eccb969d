#include "platform/software/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "platform/software/PngFile.h"

namespace platform {
namespace {

using engine::Affine2D;
using engine::Color;
using engine::Rect;

uint32_t Rgb(Color c) { return c.ToRgba32() >> 8; }

// Texture sizes are rounded so that a slowly animated size reuses a few cached masks.
int QuantizeSize(float px) {
    int v = std::max(1, static_cast<int>(std::ceil(px)));
    if (v <= 64) return v;
    int octave = 0;
    for (int t = v; t > 1; t >>= 1) ++octave;
    int step = 1 << std::max(0, octave - 5);
    v = (v + step - 1) / step * step;
    return std::min(v, 4096);
}

constexpr size_t kMaxCachedMasks = 512;

}  // namespace

SoftwareRenderer::SoftwareRenderer(IGlyphSource& fonts) : fonts_(fonts) {}

void SoftwareRenderer::BeginFrame(int width, int height, engine::Vector2 canvasSize, Color clear, Color bars) {
    viewport_ = Viewport::Fit(width, height, canvasSize);
    pixels_.resize(static_cast<size_t>(viewport_.width) * viewport_.height);
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width});
    int x0 = static_cast<int>(viewport_.offsetX), y0 = static_cast<int>(viewport_.offsetY);
    int x1 = static_cast<int>(std::lround(viewport_.offsetX + canvasSize.x * viewport_.scale));
    int y1 = static_cast<int>(std::lround(viewport_.offsetY + canvasSize.y * viewport_.scale));
    if (x0 > 0 || y0 > 0 || x1 < viewport_.width || y1 < viewport_.height)
        r.Fill(Rgb(bars), 0, 0, viewport_.width, viewport_.height);
    r.Fill(Rgb(clear), x0, y0, x1, y1);
}

const Mask& SoftwareRenderer::ShapeMask(const engine::Sprite& sprite, int width, int height, float radiusPx) {
    auto key = std::make_tuple(sprite.id(), width, height, static_cast<int>(std::lround(radiusPx * 4)));
    auto it = masks_.find(key);
    if (it != masks_.end()) return it->second;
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
        it = bitmaps_.emplace(sprite.id(), std::move(b)).first;
    }
    return it->second.width > 0 ? &it->second : nullptr;
}

void SoftwareRenderer::DrawSliced(const Rect& full, const Rect& visible, const Slices& s, const Mask* mask,
                                  const Bitmap* bitmap, bool solidCentre, bool fillCenter, const Affine2D& toPixels,
                                  const Affine2D& toLocal, Color color) {
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width});
    float dx[4] = {full.x, full.x + s.destLeft, full.x + full.width - s.destRight, full.x + full.width};
    float tu[4] = {0, s.texLeft, s.texWidth - s.texRight, static_cast<float>(s.texWidth)};
    // Rows bottom to top; texel rows run top to bottom.
    float dy[4] = {full.y, full.y + s.destBottom, full.y + full.height - s.destTop, full.y + full.height};
    float tv[4] = {static_cast<float>(s.texHeight), s.texHeight - s.texBottom, s.texTop, 0};
    // Two borders that meet on both sides (the ends of a bar) map linearly as one: draw them as one patch
    // so the long middle of a bar is walked once, not once per half.
    if (dx[2] - dx[1] < 1e-4f && tu[2] == tu[1] && s.destLeft > 0 && s.destRight > 0 &&
        std::fabs(s.texLeft / s.destLeft - s.texRight / s.destRight) < 1e-4f * s.texLeft / s.destLeft) {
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
            if (!(centre && solidCentre)) {
                p.mask = mask;
                p.bitmap = bitmap;
                p.du = (ub - ua) / (xb - xa);
                p.u0 = ua - xa * p.du;
                float dvs = (vBottom - vTop) / (yb - ya);
                p.dv = -dvs;
                p.v0 = vTop + yb * dvs;
                int texW = mask ? mask->width : bitmap ? bitmap->width : 1;
                int texH = mask ? mask->height : bitmap ? bitmap->height : 1;
                p.uMin = std::clamp(static_cast<int>(std::floor(ua)), 0, texW - 1);
                p.uMax = std::clamp(static_cast<int>(std::ceil(ub)) - 1, p.uMin, texW - 1);
                p.vMin = std::clamp(static_cast<int>(std::floor(vTop)), 0, texH - 1);
                p.vMax = std::clamp(static_cast<int>(std::ceil(vBottom)) - 1, p.vMin, texH - 1);
                if (mask) {
                    p.opaqueU0 = std::max(mask->opaqueU0, p.uMin);
                    p.opaqueU1 = std::min(mask->opaqueU1, p.uMax + 1);
                    p.opaqueV0 = std::max(mask->opaqueV0, p.vMin);
                    p.opaqueV1 = std::min(mask->opaqueV1, p.vMax + 1);
                }
            }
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
    if (!toPixels.Inverse(toLocal)) return;
    Rect full = cmd.rect, visible = full;
    wedge_ = Patch{};
    if (cmd.type == engine::ImageType::Filled) {
        float f = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        switch (cmd.fillMethod) {
            case engine::FillMethod::Horizontal:
                visible.width = full.width * f;
                if (cmd.fillOrigin == 1) visible.x = full.x + full.width - visible.width;
                break;
            case engine::FillMethod::Vertical:
                visible.height = full.height * f;
                if (cmd.fillOrigin == 1) visible.y = full.y + full.height - visible.height;
                break;
            case engine::FillMethod::Radial360:
                if (f < 1) {
                    static const float kStart[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    int origin = std::clamp(cmd.fillOrigin, 0, 3);
                    double turn = f * 2 * 3.14159265358979323846 * (cmd.fillClockwise ? -1 : 1);
                    float sx = kStart[origin][0], sy = kStart[origin][1];
                    float cs = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
                    wedge_.wedge = true;
                    wedge_.clockwise = cmd.fillClockwise;
                    wedge_.wide = f > 0.5f;
                    wedge_.cx = full.x + full.width * 0.5f;
                    wedge_.cy = full.y + full.height * 0.5f;
                    wedge_.sx = sx * full.width;
                    wedge_.sy = sy * full.height;
                    wedge_.ex = (sx * cs - sy * sn) * full.width;
                    wedge_.ey = (sx * sn + sy * cs) * full.height;
                }
                break;
        }
    }
    float sx = std::hypot(toPixels.a, toPixels.b), sy = std::hypot(toPixels.c, toPixels.d);
    const engine::Sprite* sprite = cmd.sprite;
    if (!sprite) {
        Slices s{0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
        DrawSliced(full, visible, s, nullptr, nullptr, false, true, toPixels, toLocal, cmd.color);
        return;
    }
    if (sprite->shape() == engine::SpriteShape::Bitmap) {
        const Bitmap* b = BitmapFor(*sprite);
        if (!b) {
            Slices s{0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
            DrawSliced(full, visible, s, nullptr, nullptr, false, true, toPixels, toLocal, cmd.color);
            return;
        }
        Slices s{0, 0, 0, 0, 0, 0, 0, 0, b->width, b->height};
        if (cmd.type == engine::ImageType::Sliced) {
            const engine::SpriteBorder& br = sprite->border();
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
        float f = std::min({1.0f, full.width / (2 * r), full.height / (2 * r)});
        float rs = r * f;
        int rp = std::max(1, static_cast<int>(std::lround(rs * std::min(sx, sy))));
        // No stretchable middle along an axis whose borders meet (a bar's height): the two borders then
        // join into one linear patch.
        int midX = full.width - 2 * rs > 1e-3f ? 2 : 0, midY = full.height - 2 * rs > 1e-3f ? 2 : 0;
        const Mask& m = ShapeMask(*sprite, 2 * rp + midX, 2 * rp + midY, static_cast<float>(rp));
        float t = static_cast<float>(rp);
        Slices s{rs, rs, rs, rs, t, t, t, t, m.width, m.height};
        DrawSliced(full, visible, s, &m, nullptr, true, cmd.fillCenter, toPixels, toLocal, cmd.color);
        return;
    }
    // Stretched over the whole rectangle: rasterised at the size it covers.
    int mw = QuantizeSize(full.width * sx), mh = QuantizeSize(full.height * sy);
    float radiusPx = sprite->cornerRadius() * std::min(mw / sprite->size().x, mh / sprite->size().y);
    const Mask& m = ShapeMask(*sprite, mw, mh, radiusPx);
    Slices s{0, 0, 0, 0, 0, 0, 0, 0, m.width, m.height};
    DrawSliced(full, visible, s, &m, nullptr, false, true, toPixels, toLocal, cmd.color);
}

void SoftwareRenderer::DrawText(const Affine2D& transform, const engine::TextLayoutResult& layout, Color color) {
    if (color.a <= 0 || layout.glyphs.empty() || layout.fontSize <= 0) return;
    Affine2D toPixels = viewport_.CanvasToPixels() * transform;
    Affine2D toLocal;
    if (!toPixels.Inverse(toLocal)) return;
    if (IsUpright(toPixels)) {
        DrawUprightText(toPixels, toLocal, layout, color);
        return;
    }
    float scale = std::sqrt(std::fabs(toPixels.Determinant()));
    // Sizes are rounded (finer for small text) so that animated scales reuse a few rendered faces.
    int pixelSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * scale)), 1, 512);
    if (pixelSize > 64) pixelSize = (pixelSize + 2) / 4 * 4;
    else if (pixelSize > 32) pixelSize = (pixelSize + 1) / 2 * 2;
    float k = static_cast<float>(pixelSize) / layout.fontSize;  // texels per local unit
    float ascent = fonts_.PixelAscent(layout.font, pixelSize) / k;
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width});
    for (const engine::GlyphPlacement& g : layout.glyphs) {
        const IGlyphSource::Glyph* glyph = fonts_.GetGlyph(layout.font, pixelSize, g.codepoint);
        if (!glyph || glyph->mask.width == 0) continue;
        float left = g.pen.x + glyph->left / k;
        float top = g.pen.y + ascent - glyph->top / k;
        DrawGlyph(r, *glyph, left, top, k, toPixels, toLocal, color);
    }
}

bool SoftwareRenderer::IsUpright(const Affine2D& toPixels) {
    const float s = toPixels.a;
    return s > 0 && std::fabs(toPixels.b) <= 1e-4f * s && std::fabs(toPixels.c) <= 1e-4f * s &&
           std::fabs(toPixels.d + s) <= 1e-3f * s;
}

// Text that is only scaled and moved (nearly all of it) is rendered at the pixel size it is shown at
// and drawn texel for pixel from whole-pixel corners. Resampling a mask made for another size, or
// from a corner between pixels, drops rows and columns: the top of an "a" or a "t" went missing.
void SoftwareRenderer::DrawUprightText(const Affine2D& toPixels, const Affine2D& toLocal,
                                       const engine::TextLayoutResult& layout, Color color) {
    const float scale = toPixels.a;  // pixels per local unit, both ways
    const int pixelSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * scale)), 1, 512);
    const float ascent = static_cast<float>(fonts_.PixelAscent(layout.font, pixelSize));
    Rasterizer r({pixels_.data(), viewport_.width, viewport_.height, viewport_.width});
    for (const engine::GlyphPlacement& g : layout.glyphs) {
        const IGlyphSource::Glyph* glyph = fonts_.GetGlyph(layout.font, pixelSize, g.codepoint);
        if (!glyph || glyph->mask.width == 0) continue;
        const engine::Vector2 pen = toPixels.TransformPoint(g.pen);  // on the baseline, y down
        const engine::Vector2 corner =
            toLocal.TransformPoint({std::round(pen.x + glyph->left), std::round(pen.y - ascent + glyph->top)});
        DrawGlyph(r, *glyph, corner.x, corner.y, scale, toPixels, toLocal, color);
    }
}

// One glyph mask with its top-left corner at (left, top) in local units, `k` texels per local unit.
void SoftwareRenderer::DrawGlyph(Rasterizer& r, const IGlyphSource::Glyph& glyph, float left, float top, float k,
                                 const Affine2D& toPixels, const Affine2D& toLocal, Color color) {
    Patch p;
    p.region = {left, top - glyph.mask.height / k, glyph.mask.width / k, glyph.mask.height / k};
    p.mask = &glyph.mask;
    p.du = k;
    p.u0 = -left * k;
    p.dv = -k;
    p.v0 = top * k;
    p.uMax = glyph.mask.width - 1;
    p.vMax = glyph.mask.height - 1;
    r.Draw(p, toPixels, toLocal, color);
}

}  // namespace platform
