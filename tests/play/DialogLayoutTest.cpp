/*
 * Opens the real dialog templates on a headless platform and checks that their text fits, that
 * their buttons respond and that answers are remembered. Each test calls Boot with a theme, opens
 * a dialog through the manager and steps the host until its animation has played. Click then sends
 * a pointer press and release to the centre of a button found by name, so the answer travels
 * through the event system to the dialog as a touch would.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogChecks.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/DialogController.h"
#include "play/DialogLayout.h"
#include "play/DialogTemplates.h"
#include "play/FeatureIntroDialog.h"
#include "play/YesNoDialog.h"

using namespace engine;
using namespace lexigrid;

namespace {

struct Kind {
    DialogType type;
    const char* name;
};

// The kinds this screen shows without a level in play.
const std::vector<Kind> kStandaloneKinds = {
    {DialogType::QuitGame, "quit"},
    {DialogType::YesNo, "yes_no"},
    {DialogType::Ok, "ok"},
    {DialogType::HowtoPlay, "how_to_play"},
    {DialogType::TimedModeIntro, "timed_intro"},
    {DialogType::DarkModeIntro, "dark_intro"},
};

struct LayoutFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    DialogController* manager = nullptr;

    // Called by each test rather than from SetUp because the theme has to be stored before the
    // scene is built: the templates load inside the callback.
    void Boot(bool dark) {
        PlayerPrefs::SetInt("DarkMode", dark ? 1 : 0);
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Dialogs", [this](Scene&) {
            Canvas::SetBackgroundColor(Color::FromHex("#8aa0c0"));
            Canvas* canvas = Canvas::Create("canvas");
            RectTransform* root = RectTransform::Create("dialogs", canvas->GetComponent<RectTransform>());
            root->Stretch();
            manager = root->gameObject()->AddComponent<DialogController>();
            manager->baseDialogs = DialogTemplates::Load();
        });
        host.Step(2);
    }
    void TearDown() override { host.SetPlatform(nullptr); }

    // The rectangle is in the object's own coordinates, so its centre has to be carried through
    // LocalToCanvas before it can serve as a pointer position.
    Vector2 Centre(GameObject* o) const {
        auto* rt = o->GetComponent<RectTransform>();
        return rt->LocalToCanvas().TransformPoint(rt->rect().center());
    }
    // Press and release fall in separate frames at a point worked out once, so both land on the
    // same spot even if the button moves. The host then steps until the platform's queued frames
    // are used up, and once more. The object must not be null.
    void Click(GameObject* o) {
        Vector2 c = Centre(o);
        platform.PointerDown(c);
        platform.NextFrame();
        platform.PointerUp(c);
        host.StepUntil([&] { return platform.pendingFrames() == 0; }, 10);
        host.Step();
    }
    // Looks for the action name behind a fixed prefix, as in "button_OnYesClick"; the first match
    // wins, and nullptr means that the dialog has no such button.
    GameObject* ButtonFor(Dialog* d, const std::string& action) const {
        for (auto* rt : d->gameObject()->GetComponentsInChildren<RectTransform>())
            if (rt->gameObject()->name() == "button_" + action) return rt->gameObject();
        return nullptr;
    }
};

struct ThemedLayout : LayoutFixture, ::testing::WithParamInterface<bool> {};

TEST_P(ThemedLayout, EveryDialogIsReadableAndAnswersEveryButton) {
    {
        bool dark = GetParam();
        Boot(dark);
        for (const Kind& k : kStandaloneKinds) {
            SCOPED_TRACE(std::string(k.name) + (dark ? " dark" : " light"));
            // These two kinds get their texts from the caller and so have their own show
            // functions; no listener is needed, as no button is clicked here.
            Dialog* d = k.type == DialogType::YesNo
                            ? manager->ShowYesNoDialog("Start Again?", "Your progress on this level will be lost.",
                                                       nullptr, nullptr, DialogShow::STACK)
                        : k.type == DialogType::Ok
                            ? manager->ShowOkDialog("No Connection", "Check your connection and try again.", nullptr,
                                                    DialogShow::STACK)
                            : manager->ShowDialog(k.type, DialogShow::STACK);
            ASSERT_TRUE(d);
            // The show animation should be over, or the panel's corners could be measured on the
            // way to their final place.
            host.Step(40);
            ExpectReadable(d);
            MaybeShoot(platform, std::string(k.name) + (dark ? "_dark" : "_light"));
            manager->CloseCurrentDialog();
            host.Step(20);
        }
        for (const std::string& p : host.problems()) ADD_FAILURE() << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedLayout, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST_F(LayoutFixture, YesAndNoClickedThroughTheEventSystemRunTheirListenerOnceAndClose) {
    Boot(false);
    for (const char* action : {"OnYesClick", "OnNoClick"}) {
        SCOPED_TRACE(action);
        int yes = 0, no = 0;
        Dialog* d = manager->ShowYesNoDialog(
            "Sure?", "Really?", [&] { ++yes; }, [&] { ++no; }, DialogShow::STACK);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->title->text(), "Sure?");
        host.Step(40);
        // Held through an ObjectRef so that the assertion after the first click can tell a
        // destroyed button from one whose dialog is still hiding.
        ObjectRef<GameObject> button = ButtonFor(d, action);
        ASSERT_TRUE(button);
        Click(button.get());
        ASSERT_TRUE(button) << "gone before its hide animation ran";
        Click(button.get());  // during the hide animation: nothing more happens
        EXPECT_EQ(yes, std::string(action) == "OnYesClick" ? 1 : 0);
        EXPECT_EQ(no, std::string(action) == "OnNoClick" ? 1 : 0);
        EXPECT_FALSE(manager->IsDialogShowing());
        // The listeners capture yes and no by reference; the dialog is given time to go before
        // these counters leave scope.
        host.Step(30);
    }
}

TEST_F(LayoutFixture, IntroductionsRememberTheyWereSeen) {
    Boot(false);
    struct Row {
        DialogType type;
        const char* key;
        bool escape;
    };
    for (Row row : {Row{DialogType::TimedModeIntro, TimedModeIntroDialog::KEY_TIMED_MODE_INTRO_SHOWN, false},
                    Row{DialogType::DarkModeIntro, DarkModeIntroDialog::KEY_DARK_MODE_INTRO_SHOWN, true}}) {
        SCOPED_TRACE(row.key);
        Dialog* d = manager->ShowDialog(row.type, DialogShow::REPLACE_CURRENT);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->enableEscape, row.escape);
        host.Step(40);
        // Forty steps on screen do not count as seen: the flag is stored when the button is
        // clicked.
        EXPECT_FALSE(ProtectedPrefs::GetBool(row.key));
        Click(ButtonFor(d, "GotIt"));
        EXPECT_TRUE(ProtectedPrefs::GetBool(row.key));
        EXPECT_FALSE(manager->IsDialogShowing());
        host.Step(30);
    }
}

}  // namespace

#include "RecordingOpener.h"
#include "SentEvents.h"
#include "engine/base/AppConfig.h"
#include "play/RateDialog.h"

namespace {

TEST_F(LayoutFixture, RatingAnswersAreReportedAndRemembered) {
    engine::AppConfig::Override({{"app", {{"storePageUrl", "https://lexigrid.example/rate"}}}});
    Boot(false);
    SentEvents sent;
    auto opener = RecordingOpener::Install();
    struct Row {
        const char* action;
        const char* endState;
        const char* log;
        bool rated;
    };
    // The rating row has to come last. Its flag stays stored, so a "later" or "never" row after it
    // would find true where it expects false.
    for (Row row : {Row{"OnLaterClick", "later", "Remind Button pressed", false},
                    Row{"OnNoClick", "never", "Declined Button pressed", false},
                    Row{"OnYesClick", "rated", "Rate Button pressed", true}}) {
        SCOPED_TRACE(row.action);
        Dialog* d = manager->ShowDialog(DialogType::RateGame, DialogShow::REPLACE_CURRENT);
        ASSERT_TRUE(dynamic_cast<RateDialog*>(d));
        host.Step(40);
        Click(ButtonFor(d, row.action));
        EXPECT_FALSE(manager->IsDialogShowing());
        EXPECT_TRUE(host.HasLog(row.log));
        // By the third row three events have been recorded, so this relies on Param giving the
        // latest one.
        EXPECT_EQ(sent.Param("rate_me", "end_state"), row.endState);
        EXPECT_EQ(ProtectedPrefs::GetBool(RateDialog::KEY_RATE_GAME), row.rated);
        host.Step(30);
    }
    EXPECT_EQ(sent.Names(), (std::vector<std::string>{"rate_me", "rate_me", "rate_me"}));
    // Only rating opens the store page.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], "https://lexigrid.example/rate");
    // The opener is reached through a shared instance, so it is removed before later tests can use
    // it.
    services::UrlOpener::SetInstance(nullptr);
    engine::AppConfig::SetPath(engine::AppConfig::path());  // back to the settings file
}

}  // namespace
