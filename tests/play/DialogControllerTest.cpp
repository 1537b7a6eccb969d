/*
 * Exercises DialogController with stripped-down dialogs and checks what it announces, what stays
 * on its stack and which objects survive. The fixture boots a scene with templates for four kinds,
 * and two listeners write the opened and all-closed notices into events. Tests then call the
 * manager or press the back key and step the host so that animations can run. The manager's state
 * changes at once on a close, while an animated dialog's object goes only when its hide animation
 * is over, so checks before and after stepping see different things.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/DialogController.h"

using namespace engine;
using namespace lexigrid;

namespace {

const char* Name(DialogType t) {
    switch (t) {
        case DialogType::Pause:
            return "Pause";
        case DialogType::HowtoPlay:
            return "HowtoPlay";
        case DialogType::YesNo:
            return "YesNo";
        case DialogType::Ok:
            return "Ok";
        case DialogType::Win:
            return "Win";
        default:
            return "?";
    }
}

// A bare dialog: the animated panel of the real ones, or none at all.
Prefab BareDialog(bool animated, bool escape) {
    // The flags are captured by value because the prefab is called after BareDialog has returned.
    return [animated, escape](GameObject* parent) {
        RectTransform* rt = RectTransform::Create("dialog", parent);
        rt->Stretch();
        rt->gameObject()->AddComponent<CanvasGroup>();
        if (animated) {
            auto* animator = rt->gameObject()->AddComponent<Animator>();
            animator->SetController(AnimatorController::Load("dialog"));
            animator->useUnscaledTime = true;
        }
        auto* dialog = rt->gameObject()->AddComponent<Dialog>();
        // The hide clip is looked up by its state name. For the kind built with animated false,
        // hidingAnimation keeps its default and closing has no animation to wait for.
        if (animated) {
            for (const auto& s : AnimatorController::Load("dialog")->states)
                if (s.name == "Hide") dialog->hidingAnimation = s.clip;
        }
        dialog->enableEscape = escape;
        return rt->gameObject();
    };
}

struct DialogFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    DialogController* manager = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Dialogs", [this](Scene&) {
            Canvas* canvas = Canvas::Create("canvas");
            RectTransform* root = RectTransform::Create("dialogs", canvas->GetComponent<RectTransform>());
            root->Stretch();
            manager = root->gameObject()->AddComponent<DialogController>();
            // One slot per kind, indexed by the enum's value. Slots not assigned below stay empty
            // and serve as the missing templates of the last test.
            manager->baseDialogs.resize(kDialogTypeCount);
            manager->baseDialogs[static_cast<int>(DialogType::Pause)] = BareDialog(true, false);
            manager->baseDialogs[static_cast<int>(DialogType::HowtoPlay)] = BareDialog(true, true);
            manager->baseDialogs[static_cast<int>(DialogType::YesNo)] = BareDialog(true, false);
            manager->baseDialogs[static_cast<int>(DialogType::Ok)] = BareDialog(false, true);
            // This notice also comes when a dialog is brought back from the stack, so one dialog
            // can log "opened" more than once.
            manager->onDialogsOpened.AddListener(
                [this](Dialog* d) { events.push_back(std::string("opened ") + Name(d->dialogType)); });
            manager->onDialogsClosed.AddListener(
                [this](Dialog* d) { events.push_back(std::string("all closed ") + Name(d->dialogType)); });
        });
        host.Step(2);
    }
    // The platform is a member of the fixture, so the host lets go of it before the members are
    // destroyed.
    void TearDown() override { host.SetPlatform(nullptr); }

    // Bottom first. An entry whose object has been destroyed reads "gone", so a stale reference
    // fails the comparison instead of being dereferenced.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (const auto& d : manager->dialogs) names.push_back(d ? Name(d->dialogType) : "gone");
        return names;
    }
    // Dialog objects still in the scene once closing animations have run.
    int LiveDialogs() const { return static_cast<int>(FindObjectsOfType<Dialog>(true).size()); }
};

// One step of a scenario: show a kind with an option, close the current dialog, or close the dialog
// shown at step `index` directly (as its own close button would).
struct Op {
    enum Kind { Show, CloseCurrent, CloseShown } kind;
    DialogType type = DialogType::Pause;
    DialogShow option = DialogShow::STACK;
    // Counts Show steps only, from 0: after Show Pause, Show YesNo, an index of 0 means Pause. A
    // Show that was refused still takes a place.
    int index = 0;
};

struct Scenario {
    const char* name;
    std::vector<Op> ops;
    std::vector<std::string> events;
    std::vector<std::string> stack;  // after the last step, bottom first
    int live;                        // dialog objects left once animations are over
};

TEST_F(DialogFixture, StackingRules) {
    using enum DialogShow;
    const DialogType P = DialogType::Pause, H = DialogType::HowtoPlay, Y = DialogType::YesNo, O = DialogType::Ok;
    // In the three-deep row, Pause, YesNo and Ok open one after another; closing Ok reopens YesNo,
    // closing that reopens Pause, and only the third close, which leaves the stack empty, gives
    // "all closed Pause". The over-current and hidden-on-the-stack rows close Pause from below
    // instead: it leaves without a notice, because YesNo is still showing.
    const std::vector<Scenario> scenarios = {
        {"replace: the settings close, then how-to-play opens; closing it closes all again",
         {{Op::Show, P, DONT_SHOW_IF_OTHERS_SHOWING}, {Op::Show, H, REPLACE_CURRENT}, {Op::CloseCurrent}},
         {"opened Pause", "all closed Pause", "opened HowtoPlay", "all closed HowtoPlay"},
         {},
         0},
        {"stack: closing the top brings the one below back without an all-closed notice",
         {{Op::Show, P, DONT_SHOW_IF_OTHERS_SHOWING}, {Op::Show, Y, STACK}, {Op::CloseCurrent}},
         {"opened Pause", "opened YesNo", "opened Pause"},
         {"Pause"},
         1},
        {"don't show while another is showing: the new one is dropped",
         {{Op::Show, P, DONT_SHOW_IF_OTHERS_SHOWING}, {Op::Show, H, DONT_SHOW_IF_OTHERS_SHOWING}},
         {"opened Pause"},
         {"Pause"},
         1},
        {"over current: the lower one closed first leaves the stack and never comes back",
         {{Op::Show, P, STACK}, {Op::Show, Y, OVER_CURRENT}, {Op::CloseShown, P, STACK, 0}, {Op::CloseCurrent}},
         {"opened Pause", "opened YesNo", "all closed YesNo"},
         {},
         0},
        {"a dialog hidden on the stack closed directly leaves it",
         {{Op::Show, P, STACK}, {Op::Show, Y, STACK}, {Op::CloseShown, P, STACK, 0}, {Op::CloseCurrent}},
         {"opened Pause", "opened YesNo", "all closed YesNo"},
         {},
         0},
        {"a dialog without a show animation still closes",
         {{Op::Show, O, STACK}, {Op::CloseCurrent}},
         {"opened Ok", "all closed Ok"},
         {},
         0},
        {"three deep: each close reveals the next one down",
         {{Op::Show, P, STACK},
          {Op::Show, Y, STACK},
          {Op::Show, O, STACK},
          {Op::CloseCurrent},
          {Op::CloseCurrent},
          {Op::CloseCurrent}},
         {"opened Pause", "opened YesNo", "opened Ok", "opened YesNo", "opened Pause", "all closed Pause"},
         {},
         0},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        events.clear();
        // Plain pointers, so a CloseShown step may only name a dialog that has not been destroyed
        // yet.
        std::vector<Dialog*> shown;
        for (const Op& op : s.ops) {
            if (op.kind == Op::Show) shown.push_back(manager->ShowDialog(op.type, op.option));
            else if (op.kind == Op::CloseCurrent) manager->CloseCurrentDialog();
            else shown[static_cast<size_t>(op.index)]->Close();
            host.Step(20);  // longer than the show and hide animations
        }
        EXPECT_EQ(events, s.events);
        EXPECT_EQ(Stack(), s.stack);
        EXPECT_EQ(manager->IsDialogShowing(), !s.stack.empty());
        if (!s.stack.empty()) {
            ASSERT_TRUE(manager->current);
            EXPECT_EQ(Name(manager->current->dialogType), s.stack.back());
            EXPECT_TRUE(manager->current->gameObject()->activeInHierarchy());
            EXPECT_TRUE(manager->current->IsShowing());
        }
        // Closed dialogs must be destroyed, not merely hidden: in each row the number of live
        // objects equals the depth of the stack.
        EXPECT_EQ(LiveDialogs(), s.live);
        // Clean slate for the next scenario.
        while (manager->IsDialogShowing()) manager->CloseCurrentDialog();
        host.Step(20);
    }
}

TEST_F(DialogFixture, StackedDialogIsOffScreenUntilItComesBack) {
    Dialog* pause = manager->ShowDialog(DialogType::Pause, DialogShow::STACK);
    host.Step(20);
    manager->ShowDialog(DialogType::YesNo, DialogShow::STACK);
    // No step since the call: opening with STACK takes the lower dialog off screen at once, and
    // closing the upper one further down puts it back just as directly.
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_FALSE(pause->IsShowing());
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::YesNo));
    manager->CloseDialog(DialogType::Pause);  // not the current one: nothing happens
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::YesNo));
    manager->CloseDialog(DialogType::YesNo);
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::Pause));
}

TEST_F(DialogFixture, HideAnimationRunsBeforeTheObjectGoesButTheManagerMovesOnAtOnce) {
    Dialog* pause = manager->ShowDialog(DialogType::Pause, DialogShow::STACK);
    host.Step(20);
    ASSERT_TRUE(pause->IsIdle());
    // The reference turns false when the dialog is destroyed, which the plain pointer could not
    // show.
    ObjectRef<Dialog> ref(pause);
    int completed = 0;
    pause->onDialogCompleteClosed.AddListener([&] { ++completed; });
    // Read before closing, while the object is sure to exist. The assertion rules out a zero
    // duration, with which the dialog could be gone before the checks after two steps.
    float hide = pause->HideDuration();
    ASSERT_GT(hide, 0.05f);
    pause->Close();
    EXPECT_FALSE(manager->IsDialogShowing());
    EXPECT_EQ(events.back(), "all closed Pause");
    pause->Close();  // a second close does nothing
    EXPECT_EQ(std::count(events.begin(), events.end(), "all closed Pause"), 1);
    host.Step(2);
    EXPECT_TRUE(ref);
    EXPECT_EQ(completed, 0);
    // The full hide time plus a tenth of a second of slack; only then must the object be gone and
    // the complete-closed notice have come, exactly once.
    host.RunFor(hide + 0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(completed, 1);
}

TEST_F(DialogFixture, BackKeyClosesOnlyDialogsThatAllowIt) {
    // Pause does not allow it; how-to-play does; the ok dialog (no animation) does too.
    struct Row {
        DialogType type;
        bool closes;
    };
    for (Row row : {Row{DialogType::Pause, false}, Row{DialogType::HowtoPlay, true}, Row{DialogType::Ok, true}}) {
        SCOPED_TRACE(Name(row.type));
        manager->ShowDialog(row.type, DialogShow::STACK);
        host.Step(20);
        platform.BackKey();
        host.Step(2);
        // Pause is still showing after the key, so the loop below closes it by hand before the
        // next row opens.
        EXPECT_EQ(manager->IsDialogShowing(), !row.closes);
        while (manager->IsDialogShowing()) manager->CloseCurrentDialog();
        host.Step(20);
    }
}

TEST_F(DialogFixture, OneBackKeyPressClosesOneDialogOfAStack) {
    manager->ShowDialog(DialogType::HowtoPlay, DialogShow::STACK);
    host.Step(20);
    manager->ShowDialog(DialogType::Ok, DialogShow::STACK);
    host.Step(20);
    // Both dialogs accept the back key, so a press still pending when how-to-play comes back would
    // close it too. Three steps give that mistake time to show.
    platform.BackKey();
    host.Step(3);
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::HowtoPlay));
}

TEST_F(DialogFixture, MissingTemplatesAreLoggedAndShowNothing) {
    EXPECT_EQ(manager->ShowDialog(DialogType::Shop, DialogShow::STACK), nullptr);
    // Values outside the enum, below and above the slots, must be turned away before they index
    // baseDialogs.
    EXPECT_EQ(manager->ShowDialog(static_cast<DialogType>(-1), DialogShow::STACK), nullptr);
    EXPECT_EQ(manager->ShowDialog(99), nullptr);
    EXPECT_FALSE(manager->IsDialogShowing());
    EXPECT_TRUE(host.HasLog("[DialogController] No dialog template for kind 7"));
    EXPECT_TRUE(events.empty());
}

}  // namespace
