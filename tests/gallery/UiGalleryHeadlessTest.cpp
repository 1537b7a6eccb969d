/*
 * Boots the gallery on a headless platform, feeds it scripted pointer input and checks the outcome
 * through log lines, counters and drawn pixels. The pointer calls queue input that RunScript then
 * plays by stepping the host. Describe reports positions and colours, so the tests aim at and
 * compare with what the gallery itself laid out instead of fixed coordinates.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gallery/UiGallery.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/software/PngFile.h"

using namespace engine;
using platform::HeadlessPlatform;

namespace {

// Channels of a pixel against an expected colour, within a rounding tolerance.
bool Near(uint32_t pixel, Color expected, int tolerance = 4) {
    // Dropping the low byte leaves 0xRRGGBB, which the shifts below take apart. The casts to int
    // matter because an unsigned difference would wrap instead of going negative.
    uint32_t e = expected.ToRgba32() >> 8;
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

Color Over(Color top, Color below) {
    return {below.r + (top.r - below.r) * top.a, below.g + (top.g - below.g) * top.a,
            below.b + (top.b - below.b) * top.a, 1};
}

struct GalleryFixture : ::testing::Test {
    HeadlessPlatform platform;
    HeadlessHost host;
    UiGalleryLayout layout;
    void SetUp() override {
        // The event system is shared by the tests in this process, so it is reset before a new
        // gallery is booted.
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("UiGallery", [](Scene&) { UiGallery::Build({}); });
        host.Step(2);
        layout = UiGallery::Describe();
        ASSERT_EQ(layout.cellCenters.size(), 144u);
    }
    void TearDown() override { host.SetPlatform(nullptr); }
    void RunScript() {
        // Stops once the queued input is used up, or at the limit of 60. The extra step gives the
        // last input one more frame to take effect.
        host.StepUntil([&] { return platform.pendingFrames() == 0; }, 60);
        host.Step();
    }
    // Cells are stored row by row, 12 to a row, so (9, 3) is index 111. Gap needs a column below
    // 11, because the entry after column 11 belongs to the next row.
    Vector2 Cell(int r, int c) const { return layout.cellCenters[static_cast<size_t>(r * 12 + c)]; }
    // Between two neighbouring cells of a row: bar colour, never a letter.
    Vector2 Gap(int r, int c) const { return (Cell(r, c) + Cell(r, c + 1)) * 0.5f; }
};

}  // namespace

TEST_F(GalleryFixture, ScriptedDragSelectsTheDraggedCellsAndDrawsTheBar) {
    Color bar = layout.nextHighlight;
    // Row 9 holds BUTTON from column 3 to 8; the drag wanders a little off the row and is snapped back.
    platform.Drag(Cell(9, 3), Cell(9, 8) + Vector2{0, 14}, 10);
    RunScript();
    EXPECT_TRUE(host.HasLog("[UiGallery] Selected (9, 3) to (9, 8)"));
    EXPECT_EQ(UiGallery::selectionsMade(), 1);
    // Five gaps lie between the six selected letters. The bar colour has an alpha, so it is
    // blended with the panel before the comparison.
    for (int c = 3; c < 8; ++c) EXPECT_TRUE(Near(platform.PixelAtCanvas(Gap(9, c)), Over(bar, layout.panel))) << c;
    // Neighbours along the row and the rows above and below keep the panel colour.
    EXPECT_TRUE(Near(platform.PixelAtCanvas(Gap(9, 1)), layout.panel));
    EXPECT_TRUE(Near(platform.PixelAtCanvas(Gap(9, 9)), layout.panel));
    EXPECT_TRUE(Near(platform.PixelAtCanvas(Gap(7, 5)), layout.panel));
    EXPECT_TRUE(Near(platform.PixelAtCanvas(Gap(11, 5)), layout.panel));
    // The next drag gets the next colour.
    EXPECT_FALSE(UiGallery::Describe().nextHighlight == bar);
}

TEST_F(GalleryFixture, DiagonalDragSnapsAndATapSelectsNothing) {
    platform.Drag(Cell(7, 0), Cell(10, 4), 6);  // 3 down, 4 across: the nearest straight line is the diagonal
    RunScript();
    // The longer side sets the length: 4 across stretches the 3 down to 4, so the selection ends
    // in row 11.
    EXPECT_TRUE(host.HasLog("[UiGallery] Selected (7, 0) to (11, 4)"));
    platform.Drag(Cell(2, 2), Cell(2, 2), 1);
    RunScript();
    EXPECT_EQ(UiGallery::selectionsMade(), 1);
}

TEST_F(GalleryFixture, ButtonClickThroughTheScriptUpdatesTheCounter) {
    GameObject* button = GameObject::Find("button");
    ASSERT_TRUE(button);
    auto* rt = button->GetComponent<RectTransform>();
    Vector2 centre = rt->LocalToCanvas().TransformPoint(rt->rect().center());
    platform.PointerDown(centre);
    // Puts the press and the release into separate frames, as in a real click.
    platform.NextFrame();
    platform.PointerUp(centre);
    RunScript();
    GameObject* count = GameObject::Find("button_count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->GetComponent<Text>()->text(), "Clicked 1 time");
}

TEST_F(GalleryFixture, ScreenshotIsAPortraitPng) {
    // The process id keeps test processes that run at the same time from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("ui_gallery_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(platform.SaveScreenshot(path));
    platform::Bitmap b;
    ASSERT_TRUE(platform::LoadPng(path, b));
    EXPECT_EQ(b.width, 1080);
    EXPECT_EQ(b.height, 1920);
    std::filesystem::remove(path);
}

#include "engine/core/Application.h"

TEST(UiGalleryData, WithoutItsDataFileTheGalleryStillBuildsAndSaysWhy) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    auto previous = Application::assetsPath();
    // The path must change before Boot, so this test cannot use the fixture, whose SetUp already
    // boots the gallery.
    Application::SetAssetsPath(host.dataPath() / "no-assets");
    host.SetPlatform(&platform);
    host.Boot("UiGallery", [](Scene&) { UiGallery::Build({true, 0}); });
    host.Step(2);
    // The assets path is global, so it is put back before the checks and later tests find their
    // data even if one of these fails.
    Application::SetAssetsPath(previous);
    EXPECT_TRUE(host.HasLog("[UiGallery] Could not read"));
    UiGalleryLayout layout = UiGallery::Describe();
    EXPECT_EQ(layout.cellCenters.size(), 144u);
    // Plain dark colours: the grid panel is dark and the letters white.
    EXPECT_LT(layout.panel.r, 0.3f);
    host.SetPlatform(nullptr);
}
