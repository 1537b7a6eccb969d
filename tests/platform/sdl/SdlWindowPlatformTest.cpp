/*
 * Feeds SDL events into the queue and checks the pointer events, back key and pause state that
 * come out of the engine. The fixture opens a window, attaches it to the host and covers the
 * canvas with one area that records what reaches it. Tests queue a batch through Push, Mouse or
 * Finger and then step the host, which handles the whole batch in order. On the way, positions
 * turn from window pixels or touch fractions into canvas units, with y flipped to grow upwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/SdlWindowPlatform.h"

using namespace engine;

namespace {

// Both lists grow together, so one index gives an event and its position.
struct Recorder : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler {
    std::vector<std::string> events;
    std::vector<Vector2> positions;
    void OnPointerDown(PointerEventData& e) override { Record("down", e); }
    void OnDrag(PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(PointerEventData& e) override { Record("up", e); }
    void Record(const char* what, PointerEventData& e) {
        events.push_back(std::string(what) + (e.pointerId == EventSystem::kMousePointer ? ":mouse" : ":finger"));
        positions.push_back(e.position);
    }
};

// A real SDL window on the dummy video driver: events pushed into SDL's queue go the same way as a
// person's.
struct WindowFixture : ::testing::Test {
    HeadlessHost host;
    platform::SdlWindowPlatform window;
    Recorder* recorder = nullptr;
    bool opened = false;
    void SetUp() override {
        // Has to come before Open, since SDL chooses its video driver when video starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        platform::SdlWindowPlatform::Options o;
        // Half the canvas size each way, so one window pixel is two canvas units.
        o.width = 540;
        o.height = 960;
        o.audio = false;
        opened = window.Open(o);
        // Also returns from SetUp, so the host is not booted and the test body does not run.
        if (!opened) GTEST_SKIP() << "no SDL video driver";
        EventSystem::current().Reset();
        host.SetPlatform(&window);
        host.Boot("Window", [this](Scene&) {
            RectTransform* area =
                RectTransform::Create("area", Canvas::Create("Canvas")->GetComponent<RectTransform>());
            area->Stretch();
            area->gameObject()->AddComponent<Image>();
            recorder = area->gameObject()->AddComponent<Recorder>();
        });
        host.Step();
    }
    // The window is declared after the host and so is destroyed before it. Detaching here keeps
    // the host from holding a pointer to a window that is gone.
    void TearDown() override { host.SetPlatform(nullptr); }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // SDL_Event is a union, and motion and button events keep their coordinates in different
    // members, so the type decides which one is filled.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.windowID = 1;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        Push(e);
    }
    // SDL gives touches as fractions of the window from 0 to 1, so 0.25 of 540 is pixel 135. The
    // fixed finger id ties down, move and up into one touch.
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
};

}  // namespace

TEST_F(WindowFixture, MouseAndFingerGiveTheSamePointerEvents) {
    // Window pixel (270, 480) is the canvas centre; (135, 240) is (270, 1440) in canvas units.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    Mouse(SDL_MOUSEMOTION, 135, 240);
    Mouse(SDL_MOUSEBUTTONUP, 135, 240);
    host.Step();
    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 0.25f, 0.25f);
    Finger(SDL_FINGERUP, 0.25f, 0.25f);
    // What SDL makes up from touches is not counted a second time.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID);
    host.Step();
    // Stops the test on a mismatch, because the loop below reads six positions.
    ASSERT_EQ(recorder->events, (std::vector<std::string>{"down:mouse", "drag:mouse", "up:mouse", "down:finger",
                                                          "drag:finger", "up:finger"}));
    // Entries 0 to 2 come from the mouse and 3 to 5 from the finger, in the same order.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(recorder->positions[i].x, recorder->positions[i + 3].x, 2.5f) << i;
        EXPECT_NEAR(recorder->positions[i].y, recorder->positions[i + 3].y, 2.5f) << i;
    }
    // The margin of 2.5 units allows for being off by about one window pixel, which is 2 units.
    EXPECT_NEAR(recorder->positions[0].x, 540, 2.5f);
    EXPECT_NEAR(recorder->positions[0].y, 960, 2.5f);
    EXPECT_NEAR(recorder->positions[1].x, 270, 2.5f);
    // 240 pixels from the top leaves 960 - 240 = 720 below, and twice that is 1440.
    EXPECT_NEAR(recorder->positions[1].y, 1440, 2.5f);
}

TEST_F(WindowFixture, EscapeIsTheBackKeyAndMinimisingPauses) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    host.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    // No key release is pushed: the press ends by itself after one frame.
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(minimise);
    host.Step();
    EXPECT_TRUE(Application::isPaused());
    // Reuses the same event with only its window action changed, so restoring alone must end the
    // pause.
    minimise.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(minimise);
    host.Step();
    EXPECT_FALSE(Application::isPaused());
}
