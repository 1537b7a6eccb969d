/*
 * Runs engine scenes on the headless platform to check that it works without SDL, lets sounds end
 * by game time and delivers scripted input frame by frame. The input tests queue a script on the
 * platform, with NextFrame separating its frames, and the host then plays one scripted frame per
 * Step. The audio mixer and event system are shared across tests, so tests using them clear them
 * first. A platform is set on the host before Boot and detached at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/LoadedLibraries.h"

using namespace engine;

// The null backend needs nothing: a program built on it (this one) loads no SDL library, fonts included.
TEST(HeadlessPlatform, AProgramOnItLoadsNoSdl) {
    // The link is resolved in this process, because /proc/self means whichever process reads it.
    const LoadedLibraries loaded = LoadedLibraries::Of(std::filesystem::read_symlink("/proc/self/exe"));
    ASSERT_EQ(loaded.status, 0);
    // Finding the C library shows that the list was really read; an empty list would pass the SDL
    // check below for nothing.
    EXPECT_NE(loaded.list.find("libc.so"), std::string::npos) << loaded.list;
    EXPECT_EQ(loaded.list.find("libSDL"), std::string::npos) << loaded.list;
}

TEST(HeadlessPlatform, SilentSinkLetsSoundsEndWithTheGameClock) {
    // The mixer is a singleton, so sounds left by an earlier test are stopped first.
    AudioMixer::Instance().StopAll();
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    AudioSource* source = nullptr;
    host.Boot("Audio", [&](Scene&) { source = GameObject::Create("player")->AddComponent<AudioSource>(); });
    // 44100 / 5 is 8820 mono samples at 44100 Hz, a sound of 0.2 seconds. It is still playing
    // after 0.1 seconds and over after 0.3.
    source->SetClip(std::make_shared<AudioClip>("beep", 44100, 1, std::vector<float>(44100 / 5, 0.1f)));
    source->Play();
    host.RunFor(0.1);
    EXPECT_TRUE(source->isPlaying());
    host.RunFor(0.2);
    EXPECT_FALSE(source->isPlaying());
    host.SetPlatform(nullptr);
}

TEST(HeadlessPlatform, ScriptedBackKeyLastsOneFrame) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    host.Boot("Keys", [](Scene&) {});
    // Leaves the first scripted frame empty, so the key belongs to the second: the three steps
    // below see no key, the key, then no key again.
    platform.NextFrame();
    platform.BackKey();
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    host.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    host.SetPlatform(nullptr);
}

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// Records each event with the cell under the pointer.
struct CellRecorder : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler {
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData& e) override { Record("down", e); }
    void OnDrag(PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(PointerEventData& e) override { Record("up", e); }
    void Record(const char* what, PointerEventData& e) {
        // The name is stored as text at the time of the event; "-" stands for a pointer over
        // nothing.
        events.push_back(std::string(what) + "@" + (e.pointerCurrentRaycast ? e.pointerCurrentRaycast->name() : "-"));
    }
};

}  // namespace

TEST(HeadlessPlatform, ScriptedDragGivesDownDragsAndUpAtTheRightCells) {
    EventSystem::current().Reset();
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    CellRecorder* recorder = nullptr;
    std::vector<RectTransform*> cells;
    host.Boot("Grid", [&](Scene&) {
        RectTransform* grid = RectTransform::Create("grid", Canvas::Create("Canvas")->GetComponent<RectTransform>());
        grid->SetSizeDelta({300, 300});
        grid->SetAnchoredPosition({0, 0});
        grid->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
        layout->SetCellSize({100, 100});
        layout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        layout->SetConstraintCount(3);
        // The recorder sits on the grid while the images that catch the pointer are on its cells,
        // so events must travel from the cell hit up to its parent.
        recorder = grid->gameObject()->AddComponent<CellRecorder>();
        for (int i = 0; i < 9; ++i) {
            RectTransform* cell = RectTransform::Create("cell" + std::to_string(i), grid);
            // A fully transparent image still catches the pointer.
            cell->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
            cells.push_back(cell);
        }
    });
    // Runs a frame so the layout group has placed the cells before their positions are read.
    host.Step();
    auto centre = [&](int i) { return cells[static_cast<size_t>(i)]->CanvasPosition(); };
    // Top-left cell to the top-right cell, then down to the bottom-right one.
    EXPECT_EQ(centre(0), (Vector2{440, 1060}));
    platform.PointerDown(centre(0));
    platform.NextFrame();
    platform.PointerMove(centre(1));
    platform.NextFrame();
    platform.PointerMove(centre(2));
    platform.NextFrame();
    platform.PointerMove(centre(8));
    platform.NextFrame();
    platform.PointerUp(centre(8));
    // The script spans five frames; the sixth step would reveal an event too many. The release
    // happens where the last move ended, so it adds no drag.
    host.Step(6);
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"down@cell0", "drag@cell1", "drag@cell2", "drag@cell8", "up@cell8"}));
    host.SetPlatform(nullptr);
}
