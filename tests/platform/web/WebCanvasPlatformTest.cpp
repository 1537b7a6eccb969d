/*
 * Checks how ToCanvasBytes turns a box of packed pixels into RGBA bytes, using a buffer without
 * two equal pixels so that a wrong offset or stride shows. A box is left, top, right, bottom, the
 * last two exclusive.
 */
#include "platform/web/WebCanvasPlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 4×3 buffer whose every pixel is its own colour: 0x00RRGGBB with R = 16·x + y, G = 0x80 + x, B = 0x40 + y.
std::vector<uint32_t> Buffer() {
    std::vector<uint32_t> pixels;
    // Rows are the outer loop, so pixel (x, y) sits at index 4 * y + x.
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x) pixels.push_back(((16 * x + y) << 16) | ((0x80 + x) << 8) | (0x40 + y));
    return pixels;
}

TEST(WebCanvasPlatform, ARepaintedBoxBecomesOpaqueRgbaRowsOfItsOwnPixels) {
    const std::vector<uint32_t> pixels = Buffer();
    std::vector<uint8_t> bytes;
    platform::WebCanvasPlatform::ToCanvasBytes(pixels.data(), 4, {1, 1, 3, 3}, bytes);
    std::vector<uint8_t> expected;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            expected.insert(expected.end(), {static_cast<uint8_t>(16 * x + y), static_cast<uint8_t>(0x80 + x),
                                             static_cast<uint8_t>(0x40 + y), 255});
    EXPECT_EQ(bytes, expected);
}

TEST(WebCanvasPlatform, TheWholeBufferAndAnEmptyBox) {
    const std::vector<uint32_t> pixels = Buffer();
    std::vector<uint8_t> bytes;
    platform::WebCanvasPlatform::ToCanvasBytes(pixels.data(), 4, {0, 0, 4, 3}, bytes);
    ASSERT_EQ(bytes.size(), 4u * 3 * 4);
    EXPECT_EQ(bytes[4 * (2 * 4 + 3) + 0], 16 * 3 + 2);  // the last pixel's red
    EXPECT_EQ(bytes[4 * (2 * 4 + 3) + 3], 255);
    // Left equals right, so the box has no width. The vector still holds 48 bytes from the call
    // above, so this also proves that old output is dropped.
    platform::WebCanvasPlatform::ToCanvasBytes(pixels.data(), 4, {2, 1, 2, 3}, bytes);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
