/*
 * Draws single commands into an off-screen frame and reads pixels back to pin down what the
 * software renderer puts where. A typical test begins a frame, which clears it to a background
 * colour, then calls DrawImage or DrawText and probes a few pixels or scans the whole frame.
 * Commands use canvas units with y running upwards, while PixelAt counts rows downwards, so many
 * expected rows are written as 1920 minus the canvas y. Tests that lay out text first install the
 * fixture's fonts as the global metrics source and uninstall them at the end, because the fonts
 * die with the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"
#include "platform/fonts/FontLibrary.h"
#include "platform/software/PngFile.h"
#include "platform/software/SoftwareRenderer.h"

using namespace engine;
using platform::FontLibrary;
using platform::SoftwareRenderer;

namespace {

struct RendererFixture : ::testing::Test {
    FontLibrary fonts;
    // Has to stay below fonts: members are initialised in declaration order, and the renderer is
    // constructed from the library.
    SoftwareRenderer renderer{fonts};
    // The default frame is a tenth of the canvas both ways, so one pixel is 10 canvas units and no
    // bars appear. Tests that pass 1080 and 1920 get one pixel per unit.
    void Begin(int w = 108, int h = 192) { renderer.BeginFrame(w, h, {1080, 1920}, Color::White()); }
    uint32_t At(int x, int y) { return renderer.PixelAt(x, y); }
};

// Pixels are packed as 0xRRGGBB: 0xFF8000 gives Red 255 and Green 128.
int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }

}  // namespace

TEST_F(RendererFixture, LetterboxesThePortraitCanvas) {
    // The window is wider than the canvas, so the height sets the scale: 200 / 1920 is about
    // 0.104. The canvas is then 112.5 pixels wide, which leaves bars of about 144 pixels on both
    // sides; column 0 lies in one and column 200 in the canvas.
    renderer.BeginFrame(400, 200, {1080, 1920}, Color::White(), Color::Black());
    const auto& v = renderer.viewport();
    EXPECT_FLOAT_EQ(v.scale, 200.0f / 1920);
    EXPECT_EQ(At(0, 100), 0x000000u);    // bar
    EXPECT_EQ(At(200, 100), 0xFFFFFFu);  // canvas
    Vector2 centre = v.PixelToCanvas(200, 100);
    // One pixel spans 9.6 canvas units here, so the rounded start can shift the centre by several
    // units; 8 still keeps it under one pixel. Vertically the canvas fills the window, so 1 unit
    // is enough.
    EXPECT_NEAR(centre.x, 540, 8);  // the canvas starts on a whole pixel
    EXPECT_NEAR(centre.y, 960, 1);
}

TEST_F(RendererFixture, PlainQuadCoversExactlyItsRectangle) {
    Begin();
    ImageDrawCommand c;
    c.rect = {100, 100, 200, 300};  // canvas units: pixels 10..30 x (192-40)..(192-10)
    c.color = Color::Black();
    renderer.DrawImage(c);
    // The lower left and upper right pixels of the rectangle, both still inside.
    EXPECT_EQ(At(10, 181), 0u);
    EXPECT_EQ(At(29, 152), 0u);
    // These four lie one pixel beyond the left, right, top and bottom edges, so a rectangle grown
    // by a single pixel on any side fails.
    EXPECT_EQ(At(9, 170), 0xFFFFFFu);
    EXPECT_EQ(At(30, 170), 0xFFFFFFu);
    EXPECT_EQ(At(20, 151), 0xFFFFFFu);
    EXPECT_EQ(At(20, 182), 0xFFFFFFu);
}

TEST_F(RendererFixture, RotatedTranslucentSlicedBarHasNoSeams) {
    Begin(1080, 1920);
    auto bar = Sprite::RoundedBar({100, 100});
    ImageDrawCommand c;
    c.sprite = bar.get();
    c.type = ImageType::Sliced;
    // Centred on the local origin, so the transform turns the bar about its own middle before
    // moving it to the centre of the canvas.
    c.rect = {-400, -50, 800, 100};
    // Half transparency is what makes an overlap visible: one blend of red over white leaves green
    // near 127, a second would take it to about 64.
    c.color = Color(1, 0, 0, 0.5f);
    for (float angle : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f}) {
        // Each angle needs a cleared frame, or the bar from the previous angle would count as a
        // second blend.
        renderer.BeginFrame(1080, 1920, {1080, 1920}, Color::White());
        c.transform = Affine2D::TRS({540, 960}, angle, {1, 1});
        renderer.DrawImage(c);
        // Every pixel is either untouched, the single blend of the bar, or an anti-aliased edge between them:
        // a seam painted twice would be redder than one blend.
        int interior = 0;
        for (int y = 0; y < 1920; ++y)
            for (int x = 0; x < 1080; ++x) {
                uint32_t p = At(x, y);
                // Red over white keeps the red channel at 255 whatever the coverage, so only green
                // tells how much was painted.
                ASSERT_EQ(Red(p), 255) << angle;
                ASSERT_GE(Green(p), 126) << "painted twice at " << x << "," << y << " angle " << angle;
                // Anti-aliased edge pixels stay lighter than this and are left out of the count.
                if (Green(p) <= 128) ++interior;
            }
        // The area of a bar with corners of radius 50: 80000 less about 2146 for the four cut
        // corners, so about 77854. The slack of 4000 absorbs the uncounted edge pixels.
        EXPECT_NEAR(interior, 800 * 100 - (4 - M_PI) * 50 * 50, 4000) << angle;
    }
}

TEST_F(RendererFixture, FilledImageShowsOnlyTheFilledPart) {
    Begin(1080, 1920);
    ImageDrawCommand c;
    c.rect = {0, 0, 1000, 100};
    c.color = Color::Black();
    c.type = ImageType::Filled;
    // A quarter of 1000 units ends at column 250, and the probes at 240 and 260 straddle that
    // edge. Method and origin keep their defaults, which must therefore fill from the left.
    c.fillAmount = 0.25f;
    renderer.DrawImage(c);
    EXPECT_EQ(At(240, 1870), 0u);
    EXPECT_EQ(At(260, 1870), 0xFFFFFFu);
}

TEST_F(RendererFixture, CircleIsRoundAndCached) {
    Begin(1080, 1920);
    auto circle = Sprite::Circle(200);
    ImageDrawCommand c;
    c.sprite = circle.get();
    c.rect = {440, 860, 200, 200};
    c.color = Color(0, 0, 1, 1);
    renderer.DrawImage(c);
    // The same circle again: the colour is opaque, so the pixels stay as they are, and the mask
    // count below must still be 1.
    renderer.DrawImage(c);
    EXPECT_EQ(At(540, 960), 0x0000FFu);
    EXPECT_EQ(At(540 + 95, 960), 0x0000FFu);
    // The diagonal distance is 72 * 1.414, about 102, just past the radius of 100; the probe at 95
    // above is just within it.
    EXPECT_EQ(At(540 + 72, 960 + 72), 0xFFFFFFu);  // outside the circle, inside its box
    EXPECT_EQ(renderer.cachedMaskCount(), 1u);
}

TEST_F(RendererFixture, TextInksInsideItsBox) {
    FontMetrics::Install(&fonts);
    Begin(1080, 1920);
    TextLayoutResult layout;
    TextLayout::Layout("HELLO", "DejaVuSans-Bold", 80, TextAnchor::MiddleCenter, {-300, -60, 600, 120}, 0, layout);
    // The layout box is centred on the origin, so this translation puts the middle of the text at
    // pixel (540, 960).
    renderer.DrawText(Affine2D::Translation({540, 960}), layout, Color::Black());
    // The bounds start inside out, so the first inked pixel sets all four of them.
    int inked = 0, minX = 1080, maxX = 0, minY = 1920, maxY = 0;
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x)
            if (Red(At(x, y)) < 128) {
                ++inked;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(inked, 2000);
    EXPECT_NEAR((minX + maxX) / 2.0, 540, 6);
    EXPECT_NEAR((minY + maxY) / 2.0, 960, 12);
    EXPECT_NEAR(maxY - minY, 58, 8);  // cap height of an 80-unit bold face
    FontMetrics::Install(nullptr);
}

TEST_F(RendererFixture, PngSpritesAreDrawnTintedAndSliced) {
    // A 4x4 picture: opaque white with a transparent left column.
    std::vector<uint32_t> rgb(16, 0xFFFFFF);
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    auto path = std::filesystem::temp_directory_path() / ("sprite_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(platform::SavePng(path, rgb.data(), 4, 4, 4));
    // A border of 1 on every side leaves a 2x2 middle to stretch when the sprite is drawn sliced.
    auto sprite = Sprite::FromFile(path, {1, 1, 1, 1});
    EXPECT_EQ(sprite->size(), (Vector2{4, 4}));
    Begin(1080, 1920);
    ImageDrawCommand c;
    c.sprite = sprite.get();
    c.rect = {100, 100, 400, 200};
    c.color = Color(1, 0, 0, 1);
    c.type = ImageType::Sliced;
    renderer.DrawImage(c);
    // The tint multiplies the picture, so white becomes the pure tint colour. The probe is the
    // middle of the rectangle; the next one is 10 units left of it.
    EXPECT_EQ(At(300, 1920 - 200), 0xFF0000u);  // white picture tinted red
    EXPECT_EQ(At(90, 1920 - 200), 0xFFFFFFu);
    std::filesystem::remove(path);
    // A missing file is logged and drawn as a plain quad of its colour.
    auto missing = Sprite::FromFile("/nonexistent/sprite.png");
    // The command keeps its red colour and sliced type from above; only the sprite and the
    // rectangle change.
    c.sprite = missing.get();
    c.rect = {600, 100, 100, 100};
    renderer.DrawImage(c);
    EXPECT_EQ(At(650, 1920 - 150), 0xFF0000u);
}

TEST_F(RendererFixture, AccentedLettersAndMissingGlyphsRender) {
    FontMetrics::Install(&fonts);
    Begin(1080, 1920);
    TextLayoutResult layout;
    // U+E000 is in no DejaVu face: it shows as the replacement glyph, never as nothing or a crash.
    TextLayout::Layout("\xC3\x89t\xC3\xA9 \xEE\x80\x80", "DejaVuSans", 60, TextAnchor::MiddleCenter, {0, 0, 1080, 200},
                       0, layout);
    // The string holds five code points, one of them a space. The space yields no glyph, while the
    // unknown U+E000 does.
    ASSERT_EQ(layout.glyphs.size(), 4u);
    renderer.DrawText(Affine2D::Translation({0, 860}), layout, Color::Black());
    int inked = 0;
    // The translated box covers canvas y 860 to 1060, which is pixel rows 860 to 1059.
    for (int y = 1920 - 1060; y < 1920 - 860; ++y)
        for (int x = 0; x < 1080; ++x) inked += Red(At(x, y)) < 128;
    EXPECT_GT(inked, 1500);
    // An unknown font falls back to the default face.
    EXPECT_GT(fonts.Advance("NoSuchFont", 40, U'W'), 10);
    FontMetrics::Install(nullptr);
}

TEST_F(RendererFixture, FillsGrowFromTheirOriginOrSweepLikeAClock) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Whether the probe in the middle of each quadrant is painted, with upper and lower as
        // seen on the screen.
        bool upperLeft, upperRight, lowerRight, lowerLeft;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 1, true, 0.5f, false, true, true, false},   // from the right
        {FillMethod::Vertical, 0, true, 0.5f, false, false, true, true},     // from the bottom
        {FillMethod::Vertical, 1, true, 0.5f, true, true, false, false},     // from the top
        {FillMethod::Radial360, 2, true, 0.25f, false, true, false, false},  // from the top, clockwise
        {FillMethod::Radial360, 2, false, 0.25f, true, false, false, false},
        {FillMethod::Radial360, 2, true, 0.75f, false, true, true, true},
        {FillMethod::Radial360, 0, true, 0.5f, true, false, false, true},  // from the bottom, via the left
        {FillMethod::Radial360, 1, true, 1.0f, true, true, true, true},
    };
    for (const Case& c : cases) {
        Begin(1080, 1920);
        ImageDrawCommand cmd;
        // A square centred on (540, 960) at one pixel per unit, so probes 50 away from the centre
        // on both axes keep clear of the fill's boundaries.
        cmd.rect = {440, 860, 200, 200};
        cmd.color = Color::Black();
        cmd.type = ImageType::Filled;
        cmd.fillMethod = c.method;
        cmd.fillOrigin = c.origin;
        cmd.fillClockwise = c.clockwise;
        cmd.fillAmount = c.amount;
        renderer.DrawImage(cmd);
        auto dark = [&](int dx, int dy) { return At(540 + dx, 960 + dy) == 0u; };  // pixel rows grow downwards
        EXPECT_EQ(dark(-50, -50), c.upperLeft) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        EXPECT_EQ(dark(50, -50), c.upperRight) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        EXPECT_EQ(dark(50, 50), c.lowerRight) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        EXPECT_EQ(dark(-50, 50), c.lowerLeft) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
}

TEST_F(RendererFixture, PairsAreKernedInLayout) {
    FontMetrics::Install(&fonts);
    // The width of the pair without kerning. The measured "AV" can only be narrower if the layout
    // adds the negative kerning between the two letters.
    float apart = fonts.Advance("DejaVuSans", 64, U'A') + fonts.Advance("DejaVuSans", 64, U'V');
    EXPECT_LT(fonts.Kerning("DejaVuSans", 64, U'A', U'V'), 0);
    EXPECT_LT(TextLayout::Measure("AV", "DejaVuSans", 64).x, apart);
    EXPECT_FLOAT_EQ(fonts.Kerning("DejaVuSans", 64, U'A', U' '), 0);
    FontMetrics::Install(nullptr);
}

// A canvas scaled to the window shows glyphs at another size than the layout's: each must keep its
// whole inked box (a clipped top turns "a" into something like "d", "t" into "l"), texel for pixel.
TEST_F(RendererFixture, ScaledTextKeepsEveryGlyphWhole) {
    FontMetrics::Install(&fonts);
    struct Window {
        int width, height;
    };
    // The scales are 0.5, 0.5625 and 0.75; the second window is landscape, so its height decides.
    // A size of 30 becomes 15, 16.875 and 22.5 pixels, which brings in sizes that need rounding.
    for (const Window w : {Window{540, 960}, Window{1920, 1080}, Window{810, 1440}}) {
        for (int size : {24, 30, 36, 48, 88}) {
            for (const char* letter : {"a", "t", "A", "d", "f", "g"}) {
                // The bars are white as well, so the scan below finds nothing but the glyph.
                renderer.BeginFrame(w.width, w.height, {1080, 1920}, Color::White(), Color::White());
                const float scale = renderer.viewport().scale;
                TextLayoutResult layout;
                TextLayout::Layout(letter, "DejaVuSans", static_cast<float>(size), TextAnchor::MiddleCenter,
                                   {0, 0, 400, 200}, 0, layout);
                // Off the pixel grid on purpose.
                renderer.DrawText(Affine2D::Translation({333.3f, 777.7f}), layout, Color::Black());
                int minX = w.width, maxX = -1, minY = w.height, maxY = -1;
                for (int y = 0; y < w.height; ++y)
                    for (int x = 0; x < w.width; ++x)
                        if (At(x, y) != 0xFFFFFFu) {
                            minX = std::min(minX, x);
                            maxX = std::max(maxX, x);
                            minY = std::min(minY, y);
                            maxY = std::max(maxY, y);
                        }
                // The reference is the glyph at the size it has on screen, rounded to whole
                // pixels: 30 at scale 0.5625 is 16.875, so 17.
                const auto* glyph = fonts.GetGlyph("DejaVuSans", static_cast<int>(std::lround(size * scale)),
                                                   static_cast<char32_t>(letter[0]));
                ASSERT_TRUE(glyph);
                const std::string what = std::string(letter) + " at " + std::to_string(size) + " in " +
                                         std::to_string(w.width) + "x" + std::to_string(w.height);
                // The bounds are inclusive, hence the + 1. A clipped mask would cover fewer rows,
                // and one smeared across a fractional position would cover more, so equality rules
                // out both.
                EXPECT_EQ(maxY - minY + 1, glyph->mask.height) << what;
                EXPECT_EQ(maxX - minX + 1, glyph->mask.width) << what;
            }
        }
    }
    FontMetrics::Install(nullptr);
}
