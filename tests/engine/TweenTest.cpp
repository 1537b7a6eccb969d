/*
 * Runs tweens against a small target component, with the headless host set to 0.1 s per frame, so
 * expected values follow from the number of steps. A tween asks the target for a property through
 * GetTweenValue and writes it through SetTweenValue, or hands a float to a setter. The tests read
 * those fields between steps and watch callbacks and the tween's own lifetime.
 */
#include <gtest/gtest.h>

#include "engine/animation/Tween.h"
#include "engine/base/Time.h"
#include "engine/core/ObjectRef.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

// A stand-in for a UI component: a position and an opacity.
class Box : public Component, public TweenTarget {
public:
    TweenValue position{5, 7, 0};
    float alpha = 1;
    bool GetTweenValue(TweenProperty p, TweenValue& v) const override {
        // Returning false tells the tween that the property does not exist here; the Scale case
        // below depends on it.
        if (p == TweenProperty::LocalPosition) v = position;
        else if (p == TweenProperty::GroupAlpha) v = TweenValue(alpha);
        else return false;
        return true;
    }
    void SetTweenValue(TweenProperty p, const TweenValue& v) override {
        if (p == TweenProperty::LocalPosition) position = v;
        else alpha = v[0];
    }
};

class Tweens : public ::testing::Test {
protected:
    HeadlessHost host;
    Box* box = GameObject::Create("box")->AddComponent<Box>();
    void SetUp() override { host.SetFrameSeconds(0.1); }
};

TEST_F(Tweens, RunsOnWallClockAndLandsExactlyOnTheEnd) {
    GameObject* finishedWith = nullptr;
    ObjectRef<Tween> t = Tween::PositionY(box, TweenStyle::Linear, 0, 100, 1000, true, TweenLoop::None,
                                          [&](GameObject* o) { finishedWith = o; });
    EXPECT_FLOAT_EQ(box->position[1], 0);
    EXPECT_FLOAT_EQ(box->position[0], 5);  // other channels untouched
    Time::SetTimeScale(0);                 // wall-clock: game time does not matter
    host.Step(5);
    // Five steps are 500 of 1000 ms, so the value is halfway from 0 to 100.
    EXPECT_NEAR(box->position[1], 50, 1e-3);
    host.Step(4);
    EXPECT_LT(box->position[1], 100);
    host.Step(1);
    // Compared exactly, unlike the midpoint: rounding in the summed frame times must not show in
    // the final value.
    EXPECT_EQ(box->position[1], 100);
    EXPECT_EQ(finishedWith, box->gameObject());
    EXPECT_FALSE(t);  // removed itself
}

TEST_F(Tweens, EasingCurvesKeepEndpointsAndBendTheRightWay) {
    for (TweenStyle s : {TweenStyle::Linear, TweenStyle::EaseIn, TweenStyle::EaseOut}) {
        EXPECT_EQ(Tween::Ease(s, 0), 0);
        EXPECT_EQ(Tween::Ease(s, 1), 1);
    }
    EXPECT_LT(Tween::Ease(TweenStyle::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(Tween::Ease(TweenStyle::EaseOut, 0.5f), 0.5f);
}

TEST_F(Tweens, LoopsRestartOrReverseAndCallBackEachCycle) {
    int cycles = 0;
    Tween::CanvasGroupAlpha(box, TweenStyle::Linear, 0, 1, 1000, TweenLoop::Reverse, [&](GameObject*) { ++cycles; });
    host.Step(15);  // 1.5 s: on the way back
    EXPECT_NEAR(box->alpha, 0.5f, 1e-4);
    EXPECT_EQ(cycles, 1);
    host.Step(7);  // 2.2 s: forwards again
    EXPECT_NEAR(box->alpha, 0.2f, 1e-4);
    EXPECT_EQ(cycles, 2);

    Tween::CanvasGroupAlpha(box, TweenStyle::Linear, 0, 1, 1000, TweenLoop::Reset);  // replaces the first
    host.Step(13);                                                                   // 1.3 s after it began
    // 1.3 s into a 1 s Reset loop is 0.3 of the second cycle; Reverse would give 0.7.
    EXPECT_NEAR(box->alpha, 0.3f, 1e-4);
    // Still 2 although the new tween has wrapped once: the replaced tween's callback must no
    // longer run.
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(box->gameObject()->GetComponents<Tween>().size(), 1u);
}

TEST_F(Tweens, MissingPropertyAndDestroyedTarget) {
    EXPECT_EQ(Tween::Scale(box, TweenStyle::Linear, TweenValue(1, 1, 1), TweenValue(2, 2, 2), 100), nullptr);
    EXPECT_TRUE(host.HasLog("[Tween] 'box' has no scale to animate."));
    bool called = false;
    Tween::CanvasGroupAlpha(box, TweenStyle::EaseOut, 0, 1, 400, TweenLoop::None, [&](GameObject*) { called = true; });
    Destroy(box);
    // One second, well past the 400 ms duration, so a surviving tween would have called back.
    host.Step(10);
    EXPECT_FALSE(called);
}

TEST_F(Tweens, ValueTweenThroughSetter) {
    float seen = -1;
    Tween::Value(box, TweenStyle::Linear, 10, 20, 200, [&](float v) { seen = v; });
    // The setter receives the start value during the call, before a frame has run.
    EXPECT_EQ(seen, 10);
    host.Step(3);
    EXPECT_EQ(seen, 20);
}

}  // namespace
