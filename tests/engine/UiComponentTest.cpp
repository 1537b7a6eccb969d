/*
 * Exercises UI components inside a booted scene: rectangles and layout, pointer input, buttons and
 * toggles, animators, tweens, particles and text. The fixture builds a canvas, and its Box helper
 * adds hittable rectangles at known coordinates. Tests then feed pointer events to the shared
 * event system, or advance time with Step and RunFor, and read the component state back. Layout
 * changes need a Canvas::UpdateAllLayouts call before the rectangles are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/Button.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Toggle.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A canvas with children made by the test; the event system forgets earlier tests' pointers.
struct UiFixture : ::testing::Test {
    HeadlessHost host;
    RectTransform* canvas = nullptr;
    void SetUp() override {
        EventSystem::current().Reset();
        // The canvas is made inside the boot callback so that it belongs to the booted scene; the
        // pointer stays null until then.
        host.Boot("Ui", [this](Scene&) { canvas = Canvas::Create("Canvas")->GetComponent<RectTransform>(); });
        host.Step();
    }
    // A box at canvas position (x, y) (bottom-left corner) of size w x h.
    RectTransform* Box(const std::string& name, float x, float y, float w, float h, RectTransform* parent = nullptr) {
        RectTransform* rt = RectTransform::Create(name, parent ? parent : canvas);
        // With anchors and pivot all at the bottom-left, the anchored position is the box's
        // lower-left corner relative to its parent's, and the size delta is its size. With a
        // parent given, x and y therefore count from that parent and not from the canvas.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        // The image is what raycasts hit; a bare RectTransform would let the pointer through.
        rt->gameObject()->AddComponent<Image>();
        return rt;
    }
};

// Records what a handler receives.
struct Recorder : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler, IPointerClickHandler {
    std::vector<std::string> events;
    std::vector<Vector2> positions;
    void OnPointerDown(PointerEventData& e) override {
        events.push_back("down");
        positions.push_back(e.position);
    }
    void OnDrag(PointerEventData& e) override {
        events.push_back("drag");
        positions.push_back(e.position);
    }
    void OnPointerUp(PointerEventData& e) override {
        events.push_back("up");
        positions.push_back(e.position);
    }
    // Adds no position, so after a click positions.back() is still that of the pointer-up.
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

}  // namespace

TEST_F(UiFixture, CanvasIsThePortraitReferenceRectangle) {
    EXPECT_EQ(canvas->rect(), (Rect{0, 0, 1080, 1920}));
    RectTransform* child = RectTransform::Create("child", canvas);
    // The offsets move the lower-left corner by (10, 20) and the upper-right one by (-30, -40):
    // the child spans 10 to 1050 and 20 to 1880, which makes 1040 x 1860.
    child->Stretch({10, 20}, {-30, -40});
    EXPECT_EQ(child->rect().size(), (Vector2{1040, 1860}));
    EXPECT_EQ(child->LocalToCanvas().TransformPoint(child->rect().min()), (Vector2{10, 20}));
    Vector2 local;
    // Local points count from the pivot, here the centre, so (540, 960) becomes (540 - 530, 960 -
    // 950).
    ASSERT_TRUE(child->ScreenPointToLocalPoint({540, 960}, local));
    EXPECT_EQ(local, (Vector2{10, 10}));  // the child's centre is (530, 950)
}

TEST_F(UiFixture, GridLayoutPlacesCellsRowByRowFromTheTopLeft) {
    // The top edge lies at y = 100 + 300 = 400, the height from which the rows below are counted
    // down.
    RectTransform* grid = Box("grid", 100, 100, 400, 300);
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->SetCellSize({100, 50});
    layout->SetSpacing({10, 20});
    // The first value insets the left side and the third the top, as the expected positions show.
    layout->SetPadding({5, 0, 7, 0});
    layout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(RectTransform::Create("cell", grid));
    RectTransform* hidden = RectTransform::Create("hidden", grid);
    hidden->gameObject()->SetActive(false);
    Canvas::UpdateAllLayouts();
    // Upper-left alignment: cell i at column i % 3, row i / 3, measured from the top-left corner + padding.
    for (int i = 0; i < 5; ++i) {
        Rect r = cells[i]->rect();
        Vector2 topLeft = cells[i]->LocalToCanvas().TransformPoint({r.x, r.y + r.height});
        EXPECT_EQ(r.size(), (Vector2{100, 50})) << i;
        // One column is 100 + 10 wide and one row 50 + 20 high. Cell 4 is in column 1 of row 1, so
        // its corner is at x = 100 + 5 + 110 = 215 and y = 400 - 7 - 70 = 323.
        EXPECT_EQ(topLeft, (Vector2{100 + 5 + (i % 3) * 110.0f, 400 - 7 - (i / 3) * 70.0f})) << i;
    }
    // Three pitches of 110 count one gap too many, so 10 is taken off: 5 + 330 - 10 = 325. The
    // height works the same way: 7 + 140 - 20 = 127.
    EXPECT_FLOAT_EQ(layout->preferredWidth(), 5 + 3 * 110 - 10);
    EXPECT_FLOAT_EQ(layout->preferredHeight(), 7 + 2 * 70 - 20);

    // Middle-centre: the 320 x 120 block is centred in the padded area.
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    // A new alignment reaches the cells with the next layout pass.
    Canvas::UpdateAllLayouts();
    // The cell's pivot is its centre, so (-50, 25) is the top-left corner of a 100 x 50 cell. The
    // padded area is 395 x 293, which leaves 37.5 on the left and 86.5 above: the corner lands at
    // (142.5, 306.5).
    Vector2 first = cells[0]->LocalToCanvas().TransformPoint({-50, 25});
    EXPECT_FLOAT_EQ(first.x, 100 + 5 + (400 - 5 - 320) / 2.0f);
    EXPECT_FLOAT_EQ(first.y, 400 - 7 - (300 - 7 - 120) / 2.0f);
}

TEST_F(UiFixture, HitTestingTakesTheTopMostAndSkipsWhatCannotBeHit) {
    RectTransform* below = Box("below", 0, 0, 500, 500);
    RectTransform* above = Box("above", 100, 100, 300, 300);
    RectTransform* child = Box("child-of-below", 200, 200, 50, 50, below);  // drawn before "above"
    auto names = [](const std::vector<EventSystem::RaycastResult>& hits) {
        std::vector<std::string> n;
        for (const auto& h : hits) n.push_back(h.object->name());
        return n;
    };
    auto& events = EventSystem::current();
    // The point lies in all three boxes. Hits come top-most first, and a later sibling covers an
    // earlier one together with that one's children.
    EXPECT_EQ(names(events.RaycastAll({210, 210})), (std::vector<std::string>{"above", "child-of-below", "below"}));
    EXPECT_EQ(names(events.RaycastAll({50, 50})), (std::vector<std::string>{"below"}));
    EXPECT_TRUE(events.RaycastAll({600, 50}).empty());

    above->gameObject()->SetActive(false);
    EXPECT_EQ(events.RaycastTop({210, 210})->name(), "child-of-below");
    child->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);  // transparent to input
    EXPECT_EQ(events.RaycastTop({210, 210})->name(), "below");
    auto* group = below->gameObject()->AddComponent<CanvasGroup>();
    // The group takes its own object out of hit testing; with "above" inactive and the child
    // transparent to input, nothing is left at this point.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(events.RaycastTop({210, 210}), nullptr);
    group->SetBlocksRaycasts(true);
    // A fully transparent image still catches pointers; a rotated one is hit in its own frame.
    below->gameObject()->GetComponent<Image>()->SetColor(Color::Clear());
    EXPECT_EQ(events.RaycastTop({210, 210})->name(), "below");
    // Moving the pivot to the centre and the position to (250, 250) leaves the square where it
    // was, but makes it turn about its middle.
    below->SetPivot({0.5f, 0.5f});
    below->SetAnchoredPosition({250, 250});
    below->SetRotation(45);
    // Half the diagonal of a 500 square is about 353.6, so a point 340 above the centre is inside
    // the turned square, though y = 590 is outside the unturned one.
    EXPECT_EQ(events.RaycastTop({250, 250 + 340})->name(), "below");  // the corner now points up
    // The old corner region is now empty: (10, 10) is 240 from the centre on both axes, and the
    // turned square ends where the two distances add up to about 353.6.
    EXPECT_EQ(events.RaycastTop({10, 10}), nullptr);
}

TEST_F(UiFixture, PointerEventsReachTheHandlerOfTheHitObjectOrItsParent) {
    RectTransform* area = Box("area", 0, 0, 600, 600);
    auto* rec = area->gameObject()->AddComponent<Recorder>();
    Box("cell", 100, 100, 100, 100, area);  // a child without handlers: its parent receives
    auto& events = EventSystem::current();
    events.PointerDown(7, {150, 150});
    // This small move leaves no entry in the recorder; the two larger moves that follow give one
    // drag each.
    events.PointerMove(7, {152, 151});  // under the drag threshold
    events.PointerMove(7, {250, 150});
    events.PointerMove(7, {350, 150});
    events.PointerUp(7, {350, 150});
    // The release is over "area" but no longer over "cell". The click still comes, because press
    // and release both resolve to the same handler, and the drags in between do not cancel it.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "drag", "drag", "up", "click"}));
    EXPECT_EQ(rec->positions.back(), (Vector2{350, 150}));
    // Released outside: up but no click.
    rec->events.clear();
    events.PointerDown(8, {150, 150});
    // The up event goes to the handler that took the press, wherever the pointer is by then.
    events.PointerUp(8, {900, 900});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiFixture, ButtonClicksOnlyWhenReleasedOverItAndWhileInteractable) {
    RectTransform* rt = Box("button", 0, 0, 200, 100);
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto& events = EventSystem::current();
    events.PointerDown(1, {50, 50});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // Moving 10 units within the button between press and release still counts as a click.
    events.PointerUp(1, {60, 50});
    EXPECT_EQ(clicks, 1);
    events.PointerDown(1, {50, 50});
    events.PointerUp(1, {500, 50});
    EXPECT_EQ(clicks, 1);
    // The group sits on the button's own object and switches it off from outside; the button then
    // reports Disabled even though a press was sent to it.
    rt->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    events.PointerDown(1, {50, 50});
    events.PointerUp(1, {50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(UiFixture, ToggleFlipsAndFadesItsCheck) {
    RectTransform* rt = Box("toggle", 0, 0, 100, 100);
    RectTransform* check = Box("check", 10, 10, 80, 80, rt);
    check->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(check->gameObject()->GetComponent<Image>());
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // The toggle starts off, so assigning the graphic already hides the check.
    EXPECT_FLOAT_EQ(check->gameObject()->GetComponent<Image>()->tint().a, 0);
    EventSystem::current().PointerDown(1, {50, 50});
    EventSystem::current().PointerUp(1, {50, 50});
    EXPECT_TRUE(toggle->isOn());
    // The value flips with the click, while the check's tint may need frames to follow; twenty
    // steps let the fade run out.
    host.Step(20);
    EXPECT_FLOAT_EQ(check->gameObject()->GetComponent<Image>()->tint().a, 1);
    toggle->SetIsOnWithoutNotify(false);
    // The silent setter adds no entry, so the list holds just the change made by the click.
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(UiFixture, BackKeyIsAFlagOfOneFrame) {
    struct Platform : IPlatform {
        bool press = false;
        void PollInput() override {
            // Reports the key in one poll and clears the request, so the second Step polls without
            // a press and the flag must drop by itself.
            if (press) Input::ReportBackKey();
            press = false;
        }
    } platform;
    host.SetPlatform(&platform);
    platform.press = true;
    host.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    // The platform is a local of this test, while the host lives on in the fixture until teardown;
    // the pointer has to be withdrawn before the local dies.
    host.SetPlatform(nullptr);
}

TEST_F(UiFixture, AnimatorTriggersSwitchStatesAndClipsPlay) {
    RectTransform* panel = Box("panel", 0, 0, 100, 100);
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
    auto show = std::make_shared<AnimationClip>();
    // Fades from 0 to 1, starting at 0 and lasting 0.5 s.
    show->tracks.push_back({"", AnimatedProperty::GroupAlpha, 0, 1, 0, 0.5f, AnimationEase::Linear});
    show->tracks.push_back({"", AnimatedProperty::Scale, 0.5f, 1, 0, 0.5f, AnimationEase::EaseOut});
    auto controller = std::make_shared<AnimatorController>();
    // Only "Show" has a clip; the other two are resting states, which leave the animated values
    // where the clip put them.
    controller->states = {{"Idle", nullptr, 1}, {"Show", show, 1}, {"Shown", nullptr, 1}};
    // "Idle" leaves on a trigger. "Show" has no conditions; its true flag makes it wait for the
    // clip to end. The last transition needs both of its conditions at once: "Static" off and
    // "reset" fired.
    controller->transitions = {
        {"Idle", "Show", {{"show", AnimatorCondition::Mode::Trigger}}, false, 1},
        {"Show", "Shown", {}, true, 1},
        {"",
         "Idle",
         {{"Static", AnimatorCondition::Mode::IfNot}, {"reset", AnimatorCondition::Mode::Trigger}},
         false,
         1},
    };
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    animator->SetController(controller);
    EXPECT_TRUE(animator->IsInState("Idle"));
    host.Step(3);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("show");
    host.Step();
    EXPECT_TRUE(animator->IsInState("Show"));
    host.RunFor(0.25);
    // A quarter second into a 0.5 s linear fade is about 0.5; the wide bounds allow for the frame
    // that entered the state and for frame rounding.
    float alpha = panel->gameObject()->GetComponent<CanvasGroup>()->alpha();
    EXPECT_GT(alpha, 0.4f);
    EXPECT_LT(alpha, 0.65f);
    // The total is now at least 0.65 s, past the clip's end, so the unconditional transition has
    // been taken.
    host.RunFor(0.4);
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_FLOAT_EQ(panel->gameObject()->GetComponent<CanvasGroup>()->alpha(), 1);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1);
    // Any-state transition with a bool condition and a trigger.
    animator->SetBool("Static", true);
    // Fired while "Static" still blocks the transition. The trigger stays pending: once the bool
    // is cleared, the state changes without a second SetTrigger call.
    animator->SetTrigger("reset");
    host.Step();
    EXPECT_TRUE(animator->IsInState("Shown"));
    animator->SetBool("Static", false);
    host.Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(UiFixture, TweensDriveRectsColoursAndGroups) {
    RectTransform* rt = Box("moving", 0, 0, 100, 100);
    auto* image = rt->gameObject()->GetComponent<Image>();
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    // A tween that cannot be made comes back null, so each result is checked. The five tweens
    // share one GameObject but drive different properties, and none may replace another.
    ASSERT_TRUE(Tween::PositionY(rt, TweenStyle::Linear, 0, 75, 100));
    ASSERT_TRUE(Tween::Colour(image, TweenStyle::Linear, Color(1, 0, 0, 1), Color(1, 0, 0, 0), 100));
    ASSERT_TRUE(Tween::CanvasGroupAlpha(group, TweenStyle::EaseOut, 0, 1, 100));
    ASSERT_TRUE(Tween::Size(rt, TweenStyle::Linear, Vector2{10, 20}, Vector2{30, 40}, 100));
    ASSERT_TRUE(Tween::Rotation(rt, TweenStyle::Linear, 0, 90, 100));
    // Twice the 100 ms duration, so the tweens must all have reached their end values.
    host.RunFor(0.2);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 75);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_EQ(rt->sizeDelta(), (Vector2{30, 40}));
    EXPECT_FLOAT_EQ(rt->rotation(), 90);
}

TEST_F(UiFixture, ParticlesEmitPauseAndStayBehindAMovingEmitter) {
    RectTransform* rt = Box("sparkles", 500, 500, 0, 0);
    rt->gameObject()->AddComponent<ParticleSystem>();
    auto* ps = rt->gameObject()->GetComponent<ParticleSystem>();
    ps->settings.gravity = {0, 0};
    // Without speed or gravity, and with a lifetime longer than the emitting phase, the particle
    // count changes through emission alone until Stop.
    ps->settings.speedMin = ps->settings.speedMax = 0;
    ps->settings.lifetime = 10;
    ps->Play();
    ps->Simulate(0.5f);
    size_t n = ps->particleCount();
    // Half a second yields about 15 particles, a rate of some 30 per second; the tolerance covers
    // the rounding of a partial particle.
    EXPECT_NEAR(static_cast<double>(n), 15, 1);
    ps->Pause();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), n);
    ps->Play();
    rt->SetAnchoredPosition({700, 500});
    ps->Simulate(0.5f);
    EXPECT_GT(ps->particleCount(), n);
    // Stop ends emission but keeps the live particles, so the system counts as playing until the
    // last one dies. Simulating 30 s exceeds the 10 s lifetime of them all.
    ps->Stop();
    ps->Simulate(0.5f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // the live ones run out
    ps->Simulate(30);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(UiFixture, TextPreferredSizeFollowsItsContent) {
    RectTransform* rt = RectTransform::Create("label", canvas);
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(10);
    text->SetText("ABCD");
    auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::UpdateAllLayouts();
    // The expected size comes from the same measuring function, so the check holds whichever font
    // metrics are in use.
    EXPECT_EQ(rt->rect().size(), TextLayout::Measure("ABCD", text->font(), 10));
    text->SetText("ABCDABCD");
    Canvas::UpdateAllLayouts();
    EXPECT_FLOAT_EQ(rt->rect().width, TextLayout::Measure("ABCDABCD", text->font(), 10).x);
}

TEST_F(UiFixture, AnimatorControllersComeFromDataAndSkipWhatIsMalformed) {
    // Each list mixes good and bad entries: a state whose name is a number, a track with an
    // unknown property, and a transition without a target. The bad ones are dropped singly, which
    // leaves two states, one track and one transition, and moves "Pop" to index 1.
    auto doc = nlohmann::json::parse(R"({
        "states": [{"name": "Idle"}, {"name": 5}, {"name": "Pop", "clip": {"tracks": [
            {"property": "Scale", "from": 1, "to": 2, "duration": 0.1}, {"property": "Wobble"}]}}],
        "transitions": [{"from": "Idle", "to": "Pop", "conditions": [{"parameter": "go"}]}, {"from": "Idle"}]})");
    auto parsed = AnimatorController::FromJson(doc, "test");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->states.size(), 2u);
    ASSERT_TRUE(parsed->states[1].clip);
    EXPECT_EQ(parsed->states[1].clip->tracks.size(), 1u);
    EXPECT_EQ(parsed->transitions.size(), 1u);
    // The condition gives no mode, and its parameter is registered as a trigger.
    EXPECT_TRUE(parsed->triggers.count("go"));
    EXPECT_TRUE(host.HasLog("unknown property"));
    // The root must be an object; an array gives no controller at all.
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::array(), "bad"));

    // The shipped dialog controller: "show" plays the show clip and comes back to "Idle".
    auto dialog = AnimatorController::Load("dialog");
    ASSERT_TRUE(dialog);
    RectTransform* rt = Box("dialog", 0, 0, 100, 100);
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    auto* animator = rt->gameObject()->AddComponent<Animator>();
    animator->SetController(dialog);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("show");
    host.Step();
    EXPECT_TRUE(animator->IsInState("Show"));
    // No further trigger is sent: the way back to "Idle" is taken when the show clip has ended,
    // and the group stays fully visible.
    host.RunFor(0.4);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    // A state's length can be asked for without entering it.
    EXPECT_GT(animator->StateLength("Hide"), 0);
    EXPECT_TRUE(AnimatorController::Load("title"));

    // The word preview: "Correct" pops and fades; showing letters again ("Static" on) makes it visible.
    RectTransform* preview = Box("preview", 0, 200, 100, 100);
    auto* previewGroup = preview->gameObject()->AddComponent<CanvasGroup>();
    auto* previewAnimator = preview->gameObject()->AddComponent<Animator>();
    previewAnimator->SetController(AnimatorController::Load("word_preview"));
    previewAnimator->SetBool("Static", false);
    previewAnimator->SetTrigger("Correct");
    host.Step();
    EXPECT_TRUE(previewAnimator->IsInState("Correct"));
    host.RunFor(0.7);
    EXPECT_TRUE(previewAnimator->IsInState("Faded"));
    EXPECT_FLOAT_EQ(previewGroup->alpha(), 0);
    // Setting the bool is enough to leave "Faded"; no trigger is needed, and the alpha returns to
    // 1 with it.
    previewAnimator->SetBool("Static", true);
    host.Step();
    EXPECT_TRUE(previewAnimator->IsInState("Static"));
    EXPECT_FLOAT_EQ(previewGroup->alpha(), 1);
    // An unknown name gives null, so callers can test the result.
    EXPECT_FALSE(AnimatorController::Load("no_such_controller"));
}
