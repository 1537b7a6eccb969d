/*
 * Builds the game screen from JSON layout data inside a headless host, then checks the objects,
 * their wiring, their boxes and the logged problems. Build boots a scene with a canvas, passes the
 * data to GameScreenLayout and steps the host; tests then reach the parts through the GameScreen
 * it fills in. TopDown converts a built rectangle to the coordinates the data uses, so the two can
 * be compared directly. Besides the shipped data, the tests use an altered copy, a rearrangement
 * of a screen already built and a file cut short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/CharacterGrid.h"
#include "play/GameScreenLayout.h"
#include "play/ThemeController.h"
#include "play/TopBar.h"
#include "play/UIGameScreen.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "play/WordPreview.h"

using namespace engine;
using namespace lexigrid;
using nlohmann::json;

namespace {

struct ScreenFixture : ::testing::Test {
    HeadlessHost host;
    GameScreen screen;

    // An empty layout name leaves the choice to the data, such as its "shown" entry.
    void Build(const json& data, const std::string& layout = "") {
        // The callback borrows data, layout and screen by reference, so it has to run before Build
        // returns.
        host.Boot("Screen", [&](Scene&) {
            Canvas* canvas = Canvas::Create("canvas");
            screen = GameScreenLayout::Build(canvas->GetComponent<RectTransform>(), data, layout);
        });
        host.Step(2);
    }

    // An entry of the word list, made as the list's pool makes them.
    WordListItem* Entry() {
        // The template may yield nothing, and Entry then returns null, so callers assert on the
        // result before using it.
        GameObject* o = screen.wordList->wordListItemTemplate(screen.wordList->gameObject());
        return o ? o->GetComponent<WordListItem>() : nullptr;
    }

    // The node's rectangle on the canvas, its top measured from the canvas top (canvas y runs upwards).
    static Rect TopDown(GameObject* o) {
        // Two opposite corners are transformed, then ordered with min and max, so the size stays
        // positive even if an axis is flipped. On a canvas 1920 high, a top edge at y 1570 comes
        // out as 350. The height is that of the current reference resolution, so after a turn the
        // result is relative to the new canvas.
        auto* rt = o->GetComponent<RectTransform>();
        Vector2 a = rt->LocalToCanvas().TransformPoint(rt->rect().min());
        Vector2 b = rt->LocalToCanvas().TransformPoint(rt->rect().max());
        float height = std::abs(b.y - a.y);
        return Rect{std::min(a.x, b.x), Canvas::referenceResolution().y - std::max(a.y, b.y), std::abs(b.x - a.x),
                    height};
    }
};

TEST_F(ScreenFixture, TheShippedLayoutBuildsEveryPartThePlayIsWiredTo) {
    Build(GameScreenLayout::Data());
    for (const std::string& p : host.problems()) ADD_FAILURE() << p;  // every button answered, every part found

    // Asserted rather than expected, because the lines below dereference these pointers.
    ASSERT_TRUE(screen.screen && screen.theme && screen.topBar && screen.preview && screen.grid && screen.wordList);
    ASSERT_TRUE(screen.themeName);
    EXPECT_TRUE(screen.topBar->categoryNameText.get() && screen.topBar->wordsFoundText.get() &&
                screen.topBar->timeLeftText.get() && screen.topBar->progressBarFill.get());
    EXPECT_TRUE(screen.preview->previewText.get() && screen.preview->textContainer.get() &&
                screen.preview->previewAnimator.get());
    // The grid must refer to the very preview object that was built, or traced letters would go to
    // another one.
    EXPECT_EQ(screen.grid->wordPreview.get(), screen.preview);
    EXPECT_FALSE(screen.grid->customColors.empty());
    EXPECT_TRUE(screen.wordList->wordListContainer.get() && screen.wordList->wordListCanvasGroup.get());
    EXPECT_TRUE(screen.screen->loadingObject.get() && screen.screen->timedModeGridBoundaryImage.get());
    EXPECT_EQ(screen.screen->timedModeOverlayGO.size(), 2u);
    EXPECT_TRUE(screen.theme->gameplayBG.get() && screen.theme->wordBankBG.get());
    EXPECT_NE(screen.theme->lightMode, screen.theme->darkMode);

    WordListItem* entry = Entry();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->baseImage.get() && entry->fillImage.get() && entry->wordText.get());

    // Boxes are measured from the parent's top-left corner, y downwards; insets shrink from every edge.
    Rect panel = TopDown(screen.parts.Object("grid_panel"));
    EXPECT_FLOAT_EQ(panel.x, 40);
    EXPECT_FLOAT_EQ(panel.y, 350);
    EXPECT_FLOAT_EQ(panel.width, 1000);
    Rect grid = TopDown(screen.grid->gameObject());
    // An inset of 14 moves the left and top edges in by 14 and takes 2 * 14 = 28 off the height.
    EXPECT_FLOAT_EQ(grid.x, panel.x + 14);
    EXPECT_FLOAT_EQ(grid.y, panel.y + 14);
    EXPECT_FLOAT_EQ(grid.height, panel.height - 28);
}

// A second layout and a new button are data: the layout the data chooses is built, and a button whose
// action nothing answers yet is reported.
TEST_F(ScreenFixture, TheChosenLayoutIsBuiltAndAnUnansweredButtonIsReported) {
    // A copy, so the edits below do not reach the data other tests read.
    json data = GameScreenLayout::Data();
    json landscape = data["layouts"]["portrait"];
    landscape["items"].push_back(
        {{"kind", "box"},
         {"name", "hint_button"},
         {"box", {900, 330, 140, 96}},
         {"action", "ShowHint"},
         {"image", {{"color", "button"}, {"shape", "roundedRect"}, {"radius", 20}, {"raycast", true}}}});
    landscape["items"].push_back({{"kind", "box"},
                                  {"name", "close_daily_challenge_icon"},
                                  {"box", {40, 330, 96, 96}},
                                  {"action", "CloseDailyChallenge"},
                                  {"image", {{"color", "button"}}}});
    // Replaces the shipped landscape entry with the full copy of portrait and its two extra
    // buttons; "shown" then makes Build pick it without a layout name.
    data["layouts"]["landscape"] = landscape;
    data["shown"] = "landscape";
    Build(data);
    ASSERT_TRUE(screen.parts.Object("hint_button"));
    EXPECT_TRUE(screen.grid && screen.wordList && screen.themeName);
    // Only the action without an answer may be reported. The other two have one, so a message
    // about either would be a false alarm.
    EXPECT_TRUE(host.HasLog("[GameScreenLayout] The game screen has a button for ShowHint but nothing answers it"));
    EXPECT_FALSE(host.HasLog("button for OpenSettings"));
    EXPECT_FALSE(host.HasLog("button for CloseDailyChallenge"));
    // The added icon must also be wired to the screen's own field, not just be present among the
    // parts.
    EXPECT_EQ(screen.screen->closeDailyChallengeIcon.get(), screen.parts.Object("close_daily_challenge_icon"));
}

// Turning the screen moves what is built: on the wide canvas every box the landscape layout lists is where
// it says, the same objects stay wired, and turning back puts every box where it was.
TEST_F(ScreenFixture, TurningTheScreenReplacesTheBuiltBoxesAndTurningBackRestoresThem) {
    Canvas::ReportScreenSize({0, 0});  // no window to follow
    const json& data = GameScreenLayout::Data();
    Build(data);
    EXPECT_EQ(GameScreenLayout::LayoutFor(data, false), "portrait");
    const std::string wide = GameScreenLayout::LayoutFor(data, true);
    ASSERT_EQ(wide, "landscape");
    const json& boxes = data["layouts"][wide]["boxes"];
    ASSERT_FALSE(boxes.empty());
    // Positions in portrait of every box the landscape layout moves. They are measured before the
    // turn, as they are what turning back has to restore.
    std::map<std::string, Rect> before;
    for (const auto& [name, box] : boxes.items()) {
        ASSERT_TRUE(screen.parts.Object(name)) << name;
        before[name] = TopDown(screen.parts.Object(name));
    }
    CharacterGrid* grid = screen.grid;

    // Arrange moves the objects that exist already; the layouts are then updated before any
    // rectangle is measured against the wide canvas.
    GameScreenLayout::Arrange(screen, data, wide);
    Canvas::UpdateAllLayouts();
    EXPECT_EQ(Canvas::referenceResolution(), (Vector2{1920, 1080}));
    for (const char* name : {"top_bar", "grid_panel", "word_bank", "theme_name"}) {
        SCOPED_TRACE(name);
        // A box is x, y, width and height, measured from the top left corner like the result of
        // TopDown.
        const auto b = boxes[name].get<std::vector<float>>();
        const Rect r = TopDown(screen.parts.Object(name));
        EXPECT_NEAR(r.x, b[0], 0.5f);
        EXPECT_NEAR(r.y, b[1], 0.5f);
        EXPECT_NEAR(r.width, b[2], 0.5f);
        EXPECT_NEAR(r.height, b[3], 0.5f);
        EXPECT_LE(r.x + r.width, 1920.5f);
        EXPECT_LE(r.y + r.height, 1080.5f);
    }
    // The same pointer as before the turn shows that the grid was moved and not built anew.
    EXPECT_EQ(screen.grid, grid);

    GameScreenLayout::Arrange(screen, data, "portrait");
    Canvas::UpdateAllLayouts();
    EXPECT_EQ(Canvas::referenceResolution(), Canvas::kPortraitResolution);
    for (const auto& [name, r] : before) {
        SCOPED_TRACE(name);
        const Rect now = TopDown(screen.parts.Object(name));
        // Much tighter than the half unit above: the trip to landscape and back must not leave any
        // drift.
        EXPECT_NEAR(now.x, r.x, 0.01f);
        EXPECT_NEAR(now.y, r.y, 0.01f);
        EXPECT_NEAR(now.width, r.width, 0.01f);
        EXPECT_NEAR(now.height, r.height, 0.01f);
    }
}

TEST_F(ScreenFixture, AnUnreadableFileIsLoggedAndBarePartsStandInSoTheLevelStillPlays) {
    std::filesystem::path file = host.dataPath() / "game_screen.json";
    // The text stops right after a key, so it cannot be parsed. The temporary stream is closed at
    // the end of this statement, so the file is complete on disk before Read opens it.
    std::ofstream(file) << R"({"layouts": {"portrait": )";
    json data = GameScreenLayout::Read(file);
    // A failed read gives an empty object, which Build can still take as its data.
    EXPECT_TRUE(data.is_object() && data.empty());
    EXPECT_TRUE(host.HasLog("[GameScreenLayout]"));
    EXPECT_TRUE(host.HasLog("the game screen is bare"));

    // With no "shown" entry and no name passed in, the layout looked for is portrait, and the log
    // names it.
    Build(data);
    EXPECT_TRUE(host.HasLog("[GameScreenLayout] No layout 'portrait' for the game screen"));
    EXPECT_TRUE(host.HasLog("has no letter grid; a bare one stands in"));
    EXPECT_TRUE(host.HasLog("has no word list; a bare one stands in"));
    ASSERT_TRUE(screen.screen && screen.theme && screen.grid && screen.wordList && screen.themeName);
    WordListItem* entry = Entry();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->wordText.get());
    // Runs the bare parts for a while, so one that only fails once the screen is updating is
    // caught too.
    host.Step(10);
}

}  // namespace
