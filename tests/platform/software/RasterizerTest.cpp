// The rasterizer's wide pixel loops against the one-pixel-at-a-time rule they stand for.
#include "platform/software/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using platform::BlendCoverageRun;

// Pixel i takes opacity (c + c / 128) * alpha / 256 of its coverage c; none leaves it untouched.
uint32_t Expected(uint32_t d, uint8_t c, uint32_t rgb, uint32_t alpha) {
    if (c == 0) return d;
    const uint32_t a = ((c + (c >> 7u)) * alpha) >> 8u;
    if (a >= 256) return rgb;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t s = rgb >> shift & 0xFF, t = d >> shift & 0xFF;
        out |= ((s * a + t * (256 - a)) >> 8) << shift;
    }
    return out;
}

TEST(Rasterizer, CoverageRunsBlendEveryPixelAsOnePixelAlone) {
    std::mt19937 rng(7);
    for (uint32_t alpha : {0u, 1u, 77u, 128u, 255u, 256u}) {
        for (int n : {0, 1, 3, 4, 5, 16, 37}) {
            std::vector<uint8_t> coverage(static_cast<size_t>(n));
            std::vector<uint32_t> pixels(static_cast<size_t>(n) + 2), expected;
            for (auto& c : coverage) {
                // Runs of none and of full coverage, as glyphs and shapes have, among partial ones.
                const uint32_t pick = rng() % 4;
                c = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256);
            }
            // Destination pixels with a stray top byte: a covered pixel comes out without one.
            for (auto& p : pixels) p = rng();
            const uint32_t rgb = rng() & 0xFFFFFF;
            expected = pixels;
            for (int i = 0; i < n; ++i)
                expected[static_cast<size_t>(i) + 1] =
                    Expected(pixels[static_cast<size_t>(i) + 1], coverage[static_cast<size_t>(i)], rgb, alpha);
            BlendCoverageRun(pixels.data() + 1, coverage.data(), n, rgb, alpha);
            ASSERT_EQ(pixels, expected) << "alpha " << alpha << ", " << n << " pixels";
        }
    }
}

TEST(Rasterizer, FillRunsSetExactlyTheirPixels) {
    for (int offset : {0, 1, 3}) {
        for (int n : {0, 1, 3, 4, 5, 15, 16, 17, 33, 100}) {
            std::vector<uint32_t> pixels(static_cast<size_t>(n) + 8, 0xDEADBEEF), expected = pixels;
            std::fill_n(expected.begin() + offset, n, 0x123456u);
            platform::FillRun(pixels.data() + offset, n, 0x123456);
            ASSERT_EQ(pixels, expected) << n << " pixels from " << offset;
        }
    }
}

// The rounded rectangle's mask, worked out pixel by pixel: coverage of the signed distance at each
// pixel's centre.
uint8_t RoundedRectCoverage(int width, int height, float radius, int x, int y) {
    const float hx = width * 0.5f, hy = height * 0.5f;
    const float qx = std::fabs(x + 0.5f - hx) - (hx - radius), qy = std::fabs(y + 0.5f - hy) - (hy - radius);
    const float dist = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    return static_cast<uint8_t>(std::lround(std::clamp(0.5f - dist, 0.0f, 1.0f) * 255));
}

TEST(Rasterizer, RoundedRectMasksMatchTheirDistanceEveryPixel) {
    const struct {
        int width, height;
        float radius;
    } cases[] = {{1, 1, 0}, {2, 7, 0.3f}, {24, 22, 11}, {48, 48, 23}, {61, 20, 4.5f}, {20, 61, 10}, {300, 200, 36.3f}};
    for (const auto& c : cases) {
        const platform::Mask m = platform::RasterizeRoundedRect(c.width, c.height, c.radius);
        ASSERT_EQ(m.width, c.width);
        ASSERT_EQ(m.height, c.height);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                ASSERT_EQ(m.at(x, y), RoundedRectCoverage(c.width, c.height, c.radius, x, y))
                    << c.width << "x" << c.height << " r " << c.radius << " at " << x << "," << y;
        // The opaque rectangle: every texel of it covered, and most of a large panel.
        if (c.width >= 300) {
            EXPECT_GT((m.opaqueU1 - m.opaqueU0) * (m.opaqueV1 - m.opaqueV0), c.width * c.height / 2);
        }
        for (int y = m.opaqueV0; y < m.opaqueV1; ++y)
            for (int x = m.opaqueU0; x < m.opaqueU1; ++x) ASSERT_EQ(m.at(x, y), 255) << x << "," << y;
    }
}

}  // namespace
