#include "platform/software/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// Pixels x in [first, last) of a row where lo <= p0 + dp * x < hi; inv is 1 / dp (dp is the same for every
// row of a patch, so the division is done once).
inline bool Interval(float p0, float dp, float inv, float lo, float hi, int& first, int& last) {
    if (std::fabs(dp) < 1e-9f) {
        if (p0 >= lo && p0 < hi) return true;
        first = last = 0;
        return false;
    }
    // A step a hair off zero (a bar one float step off a right angle) puts the bounds far beyond any
    // column; they are held to the row's columns so that converting them cannot overflow.
    const float low = static_cast<float>(first) - 1, high = static_cast<float>(last) + 1;
    float a = std::clamp((lo - p0) * inv, low, high), b = std::clamp((hi - p0) * inv, low, high);
    int f, l;
    if (dp > 0) {  // x >= a and x < b
        f = static_cast<int>(std::ceil(a));
        l = static_cast<int>(std::ceil(b));
    } else {  // x > b and x <= a
        f = static_cast<int>(std::floor(b)) + 1;
        l = static_cast<int>(std::floor(a)) + 1;
    }
    first = std::max(first, f);
    last = std::min(last, l);
    return first < last;
}

// The threshold matches Interval's, which does not read inv for such small steps, so the 0 goes
// unused.
inline float Reciprocal(float v) { return std::fabs(v) < 1e-9f ? 0.0f : 1.0f / v; }

// Red and blue are blended in one word, as the 8 free bits above each hold the product. The
// weights sum to 256, so a must not exceed it: 200 over 100 at a = 128 gives (25600 + 12800) >> 8
// = 150.
inline uint32_t BlendPixel(uint32_t d, uint32_t srb, uint32_t sg, uint32_t a) {
    uint32_t inv = 256 - a;
    uint32_t rb = ((srb * a + (d & 0xFF00FF) * inv) >> 8) & 0xFF00FF;
    uint32_t g = ((sg * a + (d & 0x00FF00) * inv) >> 8) & 0x00FF00;
    return rb | g;
}

// Pixel d under one colour at coverage m (1..255) and opacity alpha (0..256): the colour itself once
// the opacity is whole.
inline uint32_t CoveredPixel(uint32_t d, uint32_t m, uint32_t srb, uint32_t sg, uint32_t alpha) {
    const uint32_t a = ((m + (m >> 7)) * alpha) >> 8;
    return a >= 256 ? (srb | sg) : BlendPixel(d, srb, sg, a);
}

// One colour over a run of pixels at a constant opacity (alpha 0..256): the bulk of translucent bars.
void BlendRun(uint32_t* p, int n, uint32_t srb, uint32_t sg, uint32_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    const uint32_t rgb = srb | sg;
    const __m128i zero = _mm_setzero_si128();
    // Each channel gets a 16-bit lane. The two weighted terms add up to at most 255 * 256 = 65280,
    // so no lane overflows and the final pack does not saturate.
    const __m128i src = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb)), zero),
                                        _mm_set1_epi16(static_cast<short>(alpha)));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - alpha));
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(src, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv)), 8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(src, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) p[i] = BlendPixel(p[i], srb, sg, alpha);
}

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Pixels [first, last) of a row under coverage that `sample(coverage, n)` reads from a mask, a piece at a
// time: the blending then runs several pixels a step, as for a mask drawn texel for pixel.
template <class Sample>
void SampledCoverageRun(uint32_t* row, int first, int last, uint32_t rgb, uint32_t alpha, Sample sample) {
    constexpr int kPiece = 256;
    uint8_t coverage[kPiece];
    for (int x = first; x < last; x += kPiece) {
        const int n = std::min(kPiece, last - x);
        sample(coverage, n);
        BlendCoverageRun(row + x, coverage, n, rgb, alpha);
    }
}

}  // namespace

void FillRun(uint32_t* p, int n, uint32_t rgb) {
    int i = 0;
#if defined(__GNUC__) || defined(__clang__)
    // The compilers' vector types: the widest stores the target has (SSE2, NEON, wasm SIMD), plain
    // ones where it has none. Copied in rather than stored through a cast, the rows need no alignment.
    using Sixteen = uint32_t __attribute__((vector_size(64)));
    using Four = uint32_t __attribute__((vector_size(16)));
    const Sixteen wide = Sixteen{} + rgb;
    const Four narrow = Four{} + rgb;
    for (; i + 16 <= n; i += 16) std::memcpy(p + i, &wide, sizeof wide);
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &narrow, sizeof narrow);
#endif
    for (; i < n; ++i) p[i] = rgb;
}

void BlendCoverageRun(uint32_t* p, const uint8_t* coverage, int n, uint32_t rgb, uint32_t alpha) {
    const uint32_t srb = rgb & 0xFF00FF, sg = rgb & 0x00FF00;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels a step, each with its own opacity ((m + m / 128) * alpha / 256, as below) in the
    // 16-bit lanes of its four channels; a pixel of no coverage is left exactly as it was.
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb & 0xFFFFFF)), zero);
    const __m128i alphaLanes = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, coverage + i, sizeof four);
        if (four == 0) continue;
        const __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
        __m128i a = _mm_add_epi16(m, _mm_srli_epi16(m, 7));
        // (m + m / 128) * 256 / 256 is itself; below 256 the product fits the lane.
        if (alpha < 256) a = _mm_srli_epi16(_mm_mullo_epi16(a, alphaLanes), 8);
        const __m128i pairs = _mm_unpacklo_epi16(a, a);
        const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs), aHi = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, aLo),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo))),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, aHi),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi))),
                           8);
        const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
        const __m128i bare = _mm_unpacklo_epi16(_mm_cmpeq_epi16(m, zero), _mm_cmpeq_epi16(m, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_or_si128(_mm_and_si128(bare, d), _mm_andnot_si128(bare, blended)));
    }
#endif
    for (; i < n; ++i) {
        if (const uint32_t m = coverage[i]) p[i] = CoveredPixel(p[i], m, srb, sg, alpha);
    }
}

PixelBox PixelBox::Union(const PixelBox& o) const {
    // An empty box must not take part: a default one would stretch {10, 10, 20, 20} to {0, 0, 20,
    // 20}.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Intersection(const PixelBox& o) const {
    // Boxes that do not overlap give inverted edges, such as x0 = 6 with x1 = 4, which empty()
    // reports as empty.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Cutting the clip to the target keeps writes inside its width and height even when the caller's
// box reaches past them.
Rasterizer::Rasterizer(PixelTarget target, PixelBox clip)
    : target_(target), clip_(clip.Intersection({0, 0, target.width, target.height})) {}

void Rasterizer::Fill(uint32_t rgb, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, clip_.x0);
    y0 = std::max(y0, clip_.y0);
    x1 = std::min(x1, clip_.x1);
    y1 = std::min(y1, clip_.y1);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) FillRun(target_.pixels + static_cast<size_t>(y) * target_.pitch + x0, x1 - x0, rgb);
}

// toLocal must be the inverse of toPixels: toPixels only bounds the area to scan, while toLocal
// decides which pixels are painted and what they sample.
void Rasterizer::Draw(const Patch& p, const engine::Affine2D& toPixels, const engine::Affine2D& toLocal,
                      engine::Color color) {
    if (p.region.width <= 0 || p.region.height <= 0) return;
    float alphaF = std::clamp(color.a, 0.0f, 1.0f);
    // Full opacity is 256, half is 128, and anything under 1/512 rounds to 0 and draws nothing.
    uint32_t alpha = static_cast<uint32_t>(std::lround(alphaF * 256));
    if (alpha == 0) return;
    uint32_t r = static_cast<uint32_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255));
    uint32_t g = static_cast<uint32_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255));
    uint32_t b = static_cast<uint32_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255));
    uint32_t srb = r << 16 | b, sg = g << 8;

    // Rows covered by the region's corners.
    const engine::Bounds2D box = toPixels.TransformBounds(p.region);
    const float minX = box.min.x, maxX = box.max.x, minY = box.min.y, maxY = box.max.y;
    // The range may be a row too large, since Interval rejects rows outside the region; a row too
    // few would leave a gap.
    int rowFirst = std::max(clip_.y0, static_cast<int>(std::floor(minY)));
    int rowLast = std::min(clip_.y1, static_cast<int>(std::ceil(maxY)) + 1);
    // Spans are found over the unclipped columns, and clipped only where pixels are written, so that
    // texel stepping starts where it would without a clip.
    int colFirst = std::max(0, static_cast<int>(std::floor(minX)));
    int colLast = std::min(target_.width, static_cast<int>(std::ceil(maxX)) + 1);
    if (rowFirst >= rowLast || colFirst >= colLast) return;
    if (std::max(colFirst, clip_.x0) >= std::min(colLast, clip_.x1)) return;
    const int cx0 = clip_.x0, cx1 = clip_.x1;
    // Accepts unclipped runs and cuts them itself; full opacity overwrites without reading the
    // target.
    auto solidRun = [&](uint32_t* row, int from, int to) {
        from = std::max(from, cx0);
        to = std::min(to, cx1);
        if (from >= to) return;
        if (alpha >= 256) FillRun(row + from, to - from, srb | sg);
        else BlendRun(row + from, to - from, srb, sg, alpha);
    };

    const float rx0 = p.region.x, rx1 = p.region.x + p.region.width;
    const float ry0 = p.region.y, ry1 = p.region.y + p.region.height;
    const bool solid = !p.mask && !p.bitmap;
    const float invA = Reciprocal(toLocal.a), invB = Reciprocal(toLocal.b);
    // Texels moved per pixel along a row: local units per pixel times texels per local unit.
    const float stepU = toLocal.a * p.du, stepV = toLocal.b * p.dv;
    const float invU = Reciprocal(stepU), invV = Reciprocal(stepV);
    const bool hasOpaque = p.mask && p.opaqueU1 > p.opaqueU0 && p.opaqueV1 > p.opaqueV0;
    for (int y = rowFirst; y < rowLast; ++y) {
        float py = y + 0.5f;
        // Local coordinates at the centre of pixel 0 of this row, and their step per pixel.
        float lx0 = toLocal.a * 0.5f + toLocal.c * py + toLocal.tx;
        float ly0 = toLocal.b * 0.5f + toLocal.d * py + toLocal.ty;
        int first = colFirst, last = colLast;
        if (!Interval(lx0, toLocal.a, invA, rx0, rx1, first, last)) continue;
        if (!Interval(ly0, toLocal.b, invB, ry0, ry1, first, last)) continue;
        uint32_t* row = target_.pixels + static_cast<size_t>(y) * target_.pitch;
        if (p.wedge) {
            // Clipping before the call is fine here because each wedge pixel is computed from its
            // own x, not stepped from the start of the span.
            DrawWedgeSpan(p, row, std::max(first, cx0), std::min(last, cx1), lx0, ly0, toLocal, color);
            continue;
        }
        if (solid) {
            solidRun(row, first, last);
            continue;
        }
        if (hasOpaque) {
            // Split the row: sampled ends around a run that is fully covered.
            float uStart = p.u0 + lx0 * p.du, vStart = p.v0 + ly0 * p.dv;
            // Copies, since a failed Interval may overwrite its bounds and the fallback below
            // still needs the full span.
            int runFirst = first, runLast = last;
            if (Interval(uStart, stepU, invU, static_cast<float>(p.opaqueU0), static_cast<float>(p.opaqueU1), runFirst,
                         runLast) &&
                Interval(vStart, stepV, invV, static_cast<float>(p.opaqueV0), static_cast<float>(p.opaqueV1), runFirst,
                         runLast)) {
                DrawSpan(p, row, y, first, runFirst, lx0, ly0, toLocal, srb, sg, alpha, r, g, b);
                solidRun(row, runFirst, runLast);
                DrawSpan(p, row, y, runLast, last, lx0, ly0, toLocal, srb, sg, alpha, r, g, b);
                continue;
            }
        }
        DrawSpan(p, row, y, first, last, lx0, ly0, toLocal, srb, sg, alpha, r, g, b);
    }
}

// Radial fills are rare and small: a plain per-pixel loop that tests the wedge and samples each pixel.
void Rasterizer::DrawWedgeSpan(const Patch& p, uint32_t* row, int first, int last, float lx0, float ly0,
                               const engine::Affine2D& toLocal, engine::Color color) {
    uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(color.a, 0.0f, 1.0f) * 256));
    uint32_t r = static_cast<uint32_t>(std::lround(std::clamp(color.r, 0.0f, 1.0f) * 255));
    uint32_t g = static_cast<uint32_t>(std::lround(std::clamp(color.g, 0.0f, 1.0f) * 255));
    uint32_t b = static_cast<uint32_t>(std::lround(std::clamp(color.b, 0.0f, 1.0f) * 255));
    for (int x = first; x < last; ++x) {
        float lx = lx0 + toLocal.a * x, ly = ly0 + toLocal.b * x;
        float dx = lx - p.cx, dy = ly - p.cy;
        // Cross products: how the pixel's direction lies against the start and end of the sweep.
        float fromStart = p.sx * dy - p.sy * dx, toEnd = dx * p.ey - dy * p.ex;
        if (p.clockwise) {
            fromStart = -fromStart;
            toEnd = -toEnd;
        }
        bool inside = p.wide ? (fromStart >= 0 || toEnd >= 0) : (fromStart >= 0 && toEnd >= 0);
        if (!inside) continue;
        uint32_t m = 255, pr = r, pg = g, pb = b;
        int tu = ClampInt(static_cast<int>(p.u0 + lx * p.du), p.uMin, p.uMax);
        int tv = ClampInt(static_cast<int>(p.v0 + ly * p.dv), p.vMin, p.vMax);
        if (p.mask) {
            m = p.mask->data[static_cast<size_t>(tv) * p.mask->width + tu];
        } else if (p.bitmap) {
            uint32_t t = p.bitmap->pixels[static_cast<size_t>(tv) * p.bitmap->width + tu];
            m = t >> 24;
            pr = (t & 0xFF) * r / 255;
            pg = ((t >> 8) & 0xFF) * g / 255;
            pb = ((t >> 16) & 0xFF) * b / 255;
        }
        if (m) row[x] = CoveredPixel(row[x], m, pr << 16 | pb, pg << 8, alpha);
    }
}

void Rasterizer::DrawSpan(const Patch& p, uint32_t* row, int, int first, int last, float lx0, float ly0,
                          const engine::Affine2D& toLocal, uint32_t srb, uint32_t sg, uint32_t alpha, uint32_t r,
                          uint32_t g, uint32_t b) {
    if (first >= last) return;
    // Texel coordinates in 16.16 fixed point, stepped along the row.
    {
        float lx = lx0 + toLocal.a * first, ly = ly0 + toLocal.b * first;
        int64_t u = static_cast<int64_t>((p.u0 + lx * p.du) * 65536.0f);
        int64_t v = static_cast<int64_t>((p.v0 + ly * p.dv) * 65536.0f);
        int64_t du = static_cast<int64_t>(toLocal.a * p.du * 65536.0f);
        int64_t dv = static_cast<int64_t>(toLocal.b * p.dv * 65536.0f);
        // Clipped: step to the first pixel inside exactly as the loop would have.
        if (first < clip_.x0) {
            const int64_t skip = clip_.x0 - first;
            u += du * skip;
            v += dv * skip;
            first = clip_.x0;
        }
        last = std::min(last, clip_.x1);
        if (first >= last) return;
        if (p.mask) {
            const uint8_t* data = p.mask->data.data();
            const int w = p.mask->width;
            if (dv == 0) {  // one texel row: the common case of unrotated pictures
                const uint8_t* texRow =
                    data + static_cast<size_t>(ClampInt(static_cast<int>(v >> 16), p.vMin, p.vMax)) * w;
                // A texel a pixel, none clamped (glyphs and shapes drawn at their own size): the
                // coverage is a plain run of bytes.
                const int64_t firstTexel = u >> 16, lastTexel = firstTexel + (last - first - 1);
                if (du == 65536 && firstTexel >= p.uMin && lastTexel <= p.uMax) {
                    BlendCoverageRun(row + first, texRow + firstTexel, last - first, srb | sg, alpha);
                    return;
                }
                SampledCoverageRun(row, first, last, srb | sg, alpha, [&](uint8_t* coverage, int n) {
                    for (int i = 0; i < n; ++i, u += du)
                        coverage[i] = texRow[ClampInt(static_cast<int>(u >> 16), p.uMin, p.uMax)];
                });
            } else {
                SampledCoverageRun(row, first, last, srb | sg, alpha, [&](uint8_t* coverage, int n) {
                    for (int i = 0; i < n; ++i, u += du, v += dv) {
                        int tu = ClampInt(static_cast<int>(u >> 16), p.uMin, p.uMax);
                        int tv = ClampInt(static_cast<int>(v >> 16), p.vMin, p.vMax);
                        coverage[i] = data[static_cast<size_t>(tv) * w + tu];
                    }
                });
            }
        } else {
            const uint32_t* data = p.bitmap->pixels.data();
            const int w = p.bitmap->width;
            for (int x = first; x < last; ++x, u += du, v += dv) {
                int tu = ClampInt(static_cast<int>(u >> 16), p.uMin, p.uMax);
                int tv = ClampInt(static_cast<int>(v >> 16), p.vMin, p.vMax);
                uint32_t t = data[static_cast<size_t>(tv) * w + tu];
                uint32_t ta = t >> 24;
                if (!ta) continue;
                uint32_t tr = (t & 0xFF) * r / 255, tg = ((t >> 8) & 0xFF) * g / 255, tb = ((t >> 16) & 0xFF) * b / 255;
                uint32_t a = ((ta + (ta >> 7)) * alpha) >> 8;
                row[x] = BlendPixel(row[x], tr << 16 | tb, tg << 8, a);
            }
        }
    }
}

namespace {

// The fully covered band of a rounded rectangle: the wider of its horizontal and vertical bands.
void FindOpaqueRect(Mask& m, int inset) {
    // Row by row, so that a large mask is read in order.
    const std::vector<uint8_t> opaque(static_cast<size_t>(m.width), 255);
    auto fullRow = [&](int x0, int x1, int y) {
        return std::memcmp(&m.data[static_cast<size_t>(y) * m.width + x0], opaque.data(),
                           static_cast<size_t>(x1 - x0)) == 0;
    };
    int bestArea = 0;
    // Horizontal band: columns clear of the corners, rows growing out from the middle.
    int x0 = std::min(inset, m.width / 2), x1 = std::max(m.width - inset, x0);
    if (x1 > x0) {
        int y0 = m.height / 2, y1 = y0;
        while (y0 > 0 && fullRow(x0, x1, y0 - 1)) --y0;
        while (y1 < m.height && fullRow(x0, x1, y1)) ++y1;
        if ((x1 - x0) * (y1 - y0) > bestArea) {
            bestArea = (x1 - x0) * (y1 - y0);
            m.opaqueU0 = x0;
            m.opaqueU1 = x1;
            m.opaqueV0 = y0;
            m.opaqueV1 = y1;
        }
    }
    int y0 = std::min(inset, m.height / 2), y1 = std::max(m.height - inset, y0);
    if (y1 > y0) {
        // Which columns are fully covered over the rows clear of the corners.
        std::vector<uint8_t> column(opaque);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = &m.data[static_cast<size_t>(y) * m.width];
            for (int x = 0; x < m.width; ++x) column[static_cast<size_t>(x)] &= row[x];
        }
        int xa = m.width / 2, xb = xa;
        while (xa > 0 && column[static_cast<size_t>(xa - 1)] == 255) --xa;
        while (xb < m.width && column[static_cast<size_t>(xb)] == 255) ++xb;
        if ((xb - xa) * (y1 - y0) > bestArea) {
            m.opaqueU0 = xa;
            m.opaqueU1 = xb;
            m.opaqueV0 = y0;
            m.opaqueV1 = y1;
        }
    }
}

}  // namespace

Mask RasterizeRoundedRect(int width, int height, float radius) {
    Mask m;
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
    m.data.assign(static_cast<size_t>(m.width) * m.height, 0);
    radius = std::clamp(radius, 0.0f, std::min(m.width, m.height) * 0.5f);
    const float hx = m.width * 0.5f, hy = m.height * 0.5f;
    auto coverageAt = [&](int x, int y) {
        // Signed distance to the rounded rectangle, in pixels, at the pixel's centre.
        const float qx = std::fabs(x + 0.5f - hx) - (hx - radius);
        const float qy = std::fabs(y + 0.5f - hy) - (hy - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float dist = outside + std::min(std::max(qx, qy), 0.0f) - radius;
        return static_cast<uint8_t>(std::lround(std::clamp(0.5f - dist, 0.0f, 1.0f) * 255));
    };
    // Rows clear of the corners' arcs (qy <= 0) all read the same: the distance there depends on the
    // column alone. The first such row is worked out pixel by pixel and copied to the others, so a
    // large panel costs its corner rows rather than its area.
    const uint8_t* band = nullptr;
    for (int y = 0; y < m.height; ++y) {
        uint8_t* row = m.data.data() + static_cast<size_t>(y) * m.width;
        const bool inBand = std::fabs(y + 0.5f - hy) - (hy - radius) <= 0.0f;
        if (inBand && band) {
            std::memcpy(row, band, static_cast<size_t>(m.width));
            continue;
        }
        for (int x = 0; x < m.width; ++x) row[x] = coverageAt(x, y);
        if (inBand) band = row;
    }
    FindOpaqueRect(m, static_cast<int>(std::floor(radius)));
    return m;
}

}  // namespace platform

namespace platform {

Mask RasterizeEllipse(int width, int height) {
    Mask m;
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
    m.data.assign(static_cast<size_t>(m.width) * m.height, 0);
    float rx = m.width * 0.5f, ry = m.height * 0.5f;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            float nx = (x + 0.5f - rx) / rx, ny = (y + 0.5f - ry) / ry;
            float len = std::sqrt(nx * nx + ny * ny);
            // Approximate distance in pixels: the normalised excess times the local radius.
            float radius =
                (len > 0) ? std::sqrt((nx * rx) * (nx * rx) + (ny * ry) * (ny * ry)) / len : std::min(rx, ry);
            // For a circle the radius is the same in all directions and the distance is exact. In
            // a 1 x 1 mask len is 0 and radius 0.5, so dist is -0.5 and the pixel is fully
            // covered.
            float dist = (len - 1) * radius;
            float coverage = std::clamp(0.5f - dist, 0.0f, 1.0f);
            m.data[static_cast<size_t>(y) * m.width + x] = static_cast<uint8_t>(std::lround(coverage * 255));
        }
    }
    // The opaque rectangle is left empty, meaning unknown.
    return m;
}

}  // namespace platform
