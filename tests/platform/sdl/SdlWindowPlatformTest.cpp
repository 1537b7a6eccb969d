/*
 * Drives a real SDL window without a display and checks how its events reach the engine, then
 * tests the arithmetic that places a window on screen. The fixture opens the window, boots a scene
 * whose one image fills the canvas and attaches a recorder to it. Tests push raw SDL events into
 * the queue, and host.Step() turns them into pointer, key or pause changes. The placement test
 * needs no window: it calls WindowPlacement::Fit with plain boxes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/SdlWindowPlatform.h"
#include "platform/sdl/WindowPlacement.h"

using namespace engine;

namespace {

// Keeps events and positions in step: entry i of one belongs to entry i of the other. Any pointer
// other than the mouse is recorded as a finger.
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
        // The hint must be set before Open, as SDL picks its video driver when video is
        // initialised.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        platform::SdlWindowPlatform::Options o;
        // Small enough to open unscaled on the dummy driver's 1024x768 display.
        o.width = 360;
        o.height = 640;
        o.audio = false;
        opened = window.Open(o);
        // Skipping leaves SetUp at once and the test body doesn't run, but TearDown still does.
        if (!opened) GTEST_SKIP() << "no SDL video driver";
        EventSystem::current().Reset();
        host.SetPlatform(&window);
        host.Boot("Window", [this](Scene&) {
            RectTransform* area =
                RectTransform::Create("area", Canvas::Create("Canvas")->GetComponent<RectTransform>());
            // The image covers the whole canvas, so a pointer anywhere in the window hits the
            // recorder's object.
            area->Stretch();
            area->gameObject()->AddComponent<Image>();
            recorder = area->gameObject()->AddComponent<Recorder>();
        });
        host.Step();
    }
    // The window is declared after the host and so destroyed before it; detaching here keeps the
    // host from being left with a window that is gone.
    void TearDown() override { host.SetPlatform(nullptr); }
    // SDL copies the event into its queue, so the local one may go out of scope or be changed and
    // pushed again.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button events keep their coordinates in different
        // members, so the type decides which one to fill.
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
    // SDL gives touch positions as fractions of the window, not pixels: 0.25 of a 360-pixel width
    // is pixel 90.
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // The same id in down, motion and up makes them one finger's gesture.
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
};

}  // namespace

TEST_F(WindowFixture, MouseAndFingerGiveTheSamePointerEvents) {
    // Window pixel (180, 320) is the canvas centre; (90, 160) is (270, 1440) in canvas units.
    Mouse(SDL_MOUSEBUTTONDOWN, 180, 320);
    Mouse(SDL_MOUSEMOTION, 90, 160);
    Mouse(SDL_MOUSEBUTTONUP, 90, 160);
    // Press, move and release wait in the queue for a single frame, and must still come out as
    // three separate events.
    host.Step();
    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 0.25f, 0.25f);
    Finger(SDL_FINGERUP, 0.25f, 0.25f);
    // What SDL makes up from touches is not counted a second time.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID);
    host.Step();
    ASSERT_EQ(recorder->events, (std::vector<std::string>{"down:mouse", "drag:mouse", "up:mouse", "down:finger",
                                                          "drag:finger", "up:finger"}));
    // Entries 0 to 2 come from the mouse and 3 to 5 from the finger, along the same path.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(recorder->positions[i].x, recorder->positions[i + 3].x, 2.5f) << i;
        EXPECT_NEAR(recorder->positions[i].y, recorder->positions[i + 3].y, 2.5f) << i;
    }
    // One window pixel is 1080 / 360 = 3 canvas units, and y is flipped: row 160 becomes 1920 - 3
    // * 160 = 1440. The tolerance of 2.5 units is less than one pixel.
    EXPECT_NEAR(recorder->positions[0].x, 540, 2.5f);
    EXPECT_NEAR(recorder->positions[0].y, 960, 2.5f);
    EXPECT_NEAR(recorder->positions[1].x, 270, 2.5f);
    EXPECT_NEAR(recorder->positions[1].y, 1440, 2.5f);
}

TEST_F(WindowFixture, EscapeIsTheBackKeyAndMinimisingPauses) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    host.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    // No key release is pushed, so the back key must end by itself after one frame.
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(minimise);
    host.Step();
    EXPECT_TRUE(Application::isPaused());
    minimise.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(minimise);
    host.Step();
    EXPECT_FALSE(Application::isPaused());
}

// The window and its frame always fit the usable area: scaled down keeping its shape, moved in when it was
// left partly off the display, centred when nothing was remembered.
TEST(WindowPlacement, OpensWhollyInsideTheUsableArea) {
    using platform::WindowBox;
    using platform::WindowPlacement;
    // The usable area runs from y 28 to 768 and from x 0 to 1366.
    const WindowBox laptop{0, 28, 1366, 740};  // a top panel of 28 pixels
    // The first number is the top border. Boxes leave the frame out, so the highest y allowed is
    // 28 + 30 = 58.
    const WindowPlacement::Frame frame{30, 2, 2, 2};
    struct Case {
        const char* what;
        std::optional<WindowBox> remembered;
        WindowBox expected;
    };
    // By default, 540 x 960 must shrink to the free height of 740 - 30 - 2 = 708, giving a width
    // of 540 * 708 / 960 = 398. Centred in the 1362 free pixels, x is 2 + (1362 - 398) / 2 = 484.
    // A remembered size that fits is kept and just moved: off the bottom right, x becomes 1366 - 2
    // - 400 = 964 and y 768 - 2 - 600 = 166.
    for (const Case& c : std::vector<Case>{
             {"default size, centred", std::nullopt, {484, 58, 398, 708}},
             {"remembered, on screen", WindowBox{100, 80, 400, 600}, {100, 80, 400, 600}},
             {"remembered, off the bottom right", WindowBox{1200, 500, 400, 600}, {964, 166, 400, 600}},
             {"remembered, above the top", WindowBox{-50, -200, 400, 600}, {2, 58, 400, 600}},
         }) {
        SCOPED_TRACE(c.what);
        const WindowBox box = WindowPlacement::Fit(540, 960, c.remembered, laptop, frame, 180, 320);
        EXPECT_EQ(box, c.expected) << box.x << "," << box.y << " " << box.width << "x" << box.height;
        // These four checks add the frame back, so the borders must lie inside the area as well as
        // the content.
        EXPECT_GE(box.x - frame.left, laptop.x);
        EXPECT_GE(box.y - frame.top, laptop.y);
        EXPECT_LE(box.x + box.width + frame.right, laptop.x + laptop.width);
        EXPECT_LE(box.y + box.height + frame.bottom, laptop.y + laptop.height);
    }
}
