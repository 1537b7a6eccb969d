/*
 * Drives the settings dialog headlessly with simulated pointer presses and checks what it shows,
 * what it stores and which dialog follows. A test first writes the stored settings it needs, then
 * Boot builds a scene with a dialog manager and a level controller and opens the dialog, and Click
 * and Named work on the dialog that Boot left in the fixture. Stored preferences, remote value
 * overrides and service instances are reached through static calls, so the order of setup matters
 * and tests put back what they replaced. Plain tests at the end cover the escaping of mail links
 * without any scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogChecks.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioManager.h"
#include "foundation/MoskToggle.h"
#include "framework/RemoteValues.h"
#include "notifications/NotificationsManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/DialogController.h"
#include "play/DialogLayout.h"
#include "play/DialogTemplates.h"
#include "play/LexigridController.h"
#include "play/PauseDialog.h"
#include "play/Prefs.h"
#include "play/ScreenOrientation.h"

using namespace engine;
using namespace lexigrid;

namespace {

// Returning nullopt means no notification was shown, so there is never an id for Close to act on.
// It lets the reminder test run without putting anything on the real desktop.
struct NoDesktop : services::DesktopNotifier {
    std::optional<uint32_t> Show(const Message&) override { return std::nullopt; }
    void Close(uint32_t) override {}
};

// The settings over a controller that holds a level without playing one; the experiments that switch
// on the timed game and dark mode are on unless a test says otherwise.
struct PauseFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    DialogController* manager = nullptr;
    LexigridController* controller = nullptr;
    PauseDialog* pause = nullptr;
    // Boot copies these into the remote value overrides, so a test has to change them before it
    // calls Boot.
    int timedEnabled = 1, darkEnabled = 1;

    // The overrides are shared by the whole process and would carry into the next test if left
    // set. The host is detached from the platform because both are about to be destroyed with the
    // fixture.
    void TearDown() override {
        StandardModule::RemoteValues::DebugOverrides().Clear();
        host.SetPlatform(nullptr);
    }
    // The overrides and the event system reset come first, so that the scene and the dialog start
    // from this test's values. Calling it again replaces manager, controller and pause, so
    // pointers taken from an earlier boot must not be kept.
    void Boot(GameType type = GameType::Normal) {
        StandardModule::RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", timedEnabled);
        StandardModule::RemoteValues::DebugOverrides().Set("IsDarkModeEnabled", darkEnabled);
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Dialogs", [this, type](Scene&) {
            GameObject::Create("audio")->AddComponent<StandardModule::AudioManager>();
            Canvas* canvas = Canvas::Create("canvas");
            RectTransform* root = RectTransform::Create("dialogs", canvas->GetComponent<RectTransform>());
            root->Stretch();
            manager = root->gameObject()->AddComponent<DialogController>();
            manager->baseDialogs = DialogTemplates::Load();
            GameObject* game = GameObject::Create("game");
            // The object stays inactive until contentReady has been replaced, so the controller
            // first becomes active with content that is never ready and does not start a level by
            // itself.
            game->SetActive(false);
            controller = game->AddComponent<LexigridController>();
            manager->gameController = controller;
            controller->contentReady = [] { return false; };
            game->SetActive(true);
            controller->level.ActiveMode = std::make_shared<ModeInfo>();
            controller->level.ActiveMode->gameType = type;
        });
        host.Step(2);
        // The cast gives null both when no dialog came back and when it is of another type; the
        // assertion below catches either before a test reads a toggle through it.
        pause = dynamic_cast<PauseDialog*>(manager->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT));
        ASSERT_TRUE(pause);
        // These frames let the opening of the dialog run before a test measures or clicks anything
        // in it.
        host.Step(40);
    }
    // Presses at the centre of the object's rect, converted to canvas coordinates, so the click
    // goes through the real hit path and not straight to a handler. An object that is missing or
    // hidden fails here, with its name in the second case.
    void Click(GameObject* o) {
        ASSERT_TRUE(o);
        ASSERT_TRUE(o->activeInHierarchy()) << o->name();
        auto* rt = o->GetComponent<RectTransform>();
        Vector2 c = rt->LocalToCanvas().TransformPoint(rt->rect().center());
        platform.PointerDown(c);
        platform.NextFrame();
        platform.PointerUp(c);
        // Waits until the platform has used up its queued frames, ten steps at most, then runs one
        // more so that effects of the release are visible to the checks that follow.
        host.StepUntil([&] { return platform.pendingFrames() == 0; }, 10);
        host.Step();
    }
    // The first match wins, and null means there is none, which Click reports as a failure.
    GameObject* Named(const std::string& name) {
        for (auto* rt : pause->gameObject()->GetComponentsInChildren<RectTransform>(true))
            if (rt->gameObject()->name() == name) return rt->gameObject();
        return nullptr;
    }
    // A marker that was never assigned counts as off, so a true result also proves that the
    // reference is set.
    static bool On(const ObjectRef<GameObject>& marker) { return marker && marker->activeSelf(); }
};

TEST_F(PauseFixture, TogglesStartFromTheStoredSettings) {
    // All five values are written before Boot because the dialog takes its starting state from
    // them when it is shown. An effects volume of 0 is what the sound toggle must read as off.
    PlayerPrefs::SetInt("WordPreview", 0);
    PlayerPrefs::SetInt("DarkMode", 1);
    PlayerPrefs::SetInt("TimedMode", 1);
    PlayerPrefs::SetFloat("SfxVolume", 0);
    Prefs::SetUnlockedLevel(2);
    Boot();
    EXPECT_FALSE(pause->soundEffectsToggle->isOn());
    EXPECT_FALSE(On(pause->soundEffectsOn));
    EXPECT_FALSE(pause->wordPreviewToggle->isOn());
    EXPECT_FALSE(On(pause->wordPreviewOn));
    EXPECT_TRUE(pause->darkMode->isOn());
    EXPECT_TRUE(On(pause->darkModeOn));
    EXPECT_TRUE(pause->timedMode->isOn());
    EXPECT_TRUE(On(pause->timedModeOnGO));
    EXPECT_TRUE(pause->GetComponent<DialogTheme>()->dark());
}

TEST_F(PauseFixture, RowsShowOnlyWhereTheFeatureIsOffered) {
    struct Row {
        int timed, dark, unlocked;
        bool timedRow, darkRow;
    };
    // The first two rows differ only in the unlocked level: with 1 the timed row is offered, with
    // 0 it is not. The third shows that level 5 does not help when the experiment is off, and the
    // fourth that dark mode follows its own switch alone.
    for (Row row :
         {Row{1, 1, 1, true, true}, Row{1, 1, 0, false, true}, Row{0, 1, 5, false, true}, Row{1, 0, 5, true, false}}) {
        SCOPED_TRACE(std::to_string(row.timed) + std::to_string(row.dark) + std::to_string(row.unlocked));
        timedEnabled = row.timed;
        darkEnabled = row.dark;
        Prefs::SetUnlockedLevel(row.unlocked);
        Boot();
        EXPECT_EQ(pause->timedModeGO->activeSelf(), row.timedRow);
        EXPECT_EQ(pause->darkModeGO->activeSelf(), row.darkRow);
        // The dialog is closed and given frames to go away before the next row boots a new scene
        // over it.
        manager->CloseCurrentDialog();
        host.Step(20);
    }
}

TEST_F(PauseFixture, ClickedTogglesStoreTheirSettings) {
    Boot();
    Click(pause->wordPreviewToggle->gameObject());
    // The fallback is the opposite of the expected value, here and in the checks below, so a key
    // that was never written fails the test.
    EXPECT_EQ(PlayerPrefs::GetInt("WordPreview", 1), 0);
    EXPECT_FALSE(controller->ShowWordPreview);
    EXPECT_FALSE(On(pause->wordPreviewOn));
    EXPECT_TRUE(host.HasLog("WordPreviewToggled : False"));

    Click(pause->soundEffectsToggle->gameObject());
    EXPECT_TRUE(StandardModule::AudioManager::MuteSFX());
    EXPECT_EQ(PlayerPrefs::GetFloat("SfxVolume", 1), 0);
    EXPECT_FALSE(On(pause->soundEffectsOn));

    // Checks the starting point: if the introduction were already marked as shown, the check after
    // the click would prove nothing.
    ASSERT_FALSE(ProtectedPrefs::GetBool("dark_mode_intro_shown"));
    Click(pause->darkMode->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt("DarkMode", 0), 1);
    EXPECT_TRUE(controller->DarkMode);
    EXPECT_TRUE(On(pause->darkModeOn));
    EXPECT_TRUE(ProtectedPrefs::GetBool("dark_mode_intro_shown"));  // the introduction is no longer needed
    EXPECT_TRUE(pause->GetComponent<DialogTheme>()->dark());
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::Pause));
}

// On a wide canvas the settings are shown smaller, whole, and their switches still answer where they are
// drawn; Keep Portrait is stored.
TEST_F(PauseFixture, OnAWideCanvasTheSettingsFitAndKeepPortraitIsStored) {
    Prefs::SetUnlockedLevel(2);
    // Set before Boot so that the canvas is laid out wide from the start. The value is static,
    // which is why the portrait size is put back at the end of the test.
    Canvas::SetReferenceResolution({1920, 1080});
    Boot();
    // Checked before any click, so the fit is judged on the untouched dialog with the timed row
    // present, as level 2 offers it.
    ExpectReadable(pause);
    ASSERT_FALSE(pause->keepPortraitToggle->isOn());
    Click(pause->keepPortraitToggle->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, 0), 1);
    EXPECT_TRUE(On(pause->keepPortraitOn));
    Click(pause->keepPortraitToggle->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, 1), 0);
    Canvas::SetReferenceResolution(Canvas::kPortraitResolution);
}

TEST_F(PauseFixture, TurningRemindersOffCancelsThoseScheduledAndOnSchedulesThemAgain) {
    // Installed before the notifications manager exists, so the manager never works with another
    // notifier. The instance is global and is cleared at the end.
    auto desktop = std::make_shared<NoDesktop>();
    services::DesktopNotifier::SetInstance(desktop);
    StandardModule::NotificationsManager* notifications = nullptr;
    Boot();
    notifications = GameObject::Create("notifications")->AddComponent<StandardModule::NotificationsManager>();
    notifications->Initialize();
    // One entry has to be pending before the click; otherwise the empty schedule checked
    // afterwards would not show that anything was cancelled.
    notifications->ScheduleNotification(86400, "", "come back", "MISSYOU_NOTIFICATION_ID_1");
    ASSERT_TRUE(pause->remindersToggle->isOn());
    Click(pause->remindersToggle->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt("notificationsAllowed", 1), 0);
    EXPECT_FALSE(On(pause->remindersOn));
    EXPECT_TRUE(notifications->Platform->schedule().pending().empty());
    Click(pause->remindersToggle->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt("notificationsAllowed", 0), 1);
    services::DesktopNotifier::SetInstance(nullptr);
}

// A click flips the toggle and its marker at once, but the stored setting waits for the
// confirmation. Going back redraws the marker from the stored value and leaves the toggle alone,
// so the two differ afterwards: toggle on, marker off, stored 0.
TEST_F(PauseFixture, TimedGameSwitchAsksFirstAndGoingBackRestoresTheMarker) {
    Prefs::SetUnlockedLevel(3);
    Boot();
    Click(pause->timedMode->gameObject());
    EXPECT_TRUE(pause->timedMode->isOn());
    EXPECT_TRUE(On(pause->timedModeOnGO));
    ASSERT_TRUE(pause->confirmDialogGO->activeSelf());
    Click(Named("button_OnTimedModeConfirmPopUpGoBackClick"));
    EXPECT_FALSE(pause->confirmDialogGO->activeSelf());
    EXPECT_TRUE(pause->timedMode->isOn());   // as the player set it
    EXPECT_FALSE(On(pause->timedModeOnGO));  // as stored
    EXPECT_EQ(PlayerPrefs::GetInt("TimedMode", 0), 0);
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::Pause));

    // The toggle was left on, so this click turns it off and the next one turns it on again. Only
    // that last state is confirmed, which stores 1, marks the introduction as shown and closes the
    // settings.
    Click(pause->timedMode->gameObject());  // off again: asks again
    ASSERT_TRUE(pause->confirmDialogGO->activeSelf());
    Click(Named("button_OnTimedModeConfirmPopUpGoBackClick"));
    Click(pause->timedMode->gameObject());  // and on
    ASSERT_TRUE(pause->confirmDialogGO->activeSelf());
    Click(Named("button_OnTimedModeConfirmPopUpOkClick"));
    EXPECT_EQ(PlayerPrefs::GetInt("TimedMode", 0), 1);
    EXPECT_TRUE(ProtectedPrefs::GetBool("timed_mode_intro_shown"));
    EXPECT_FALSE(manager->IsDialogShowing());
}

// In a daily challenge the click brings up a notice with a single button in place of the
// confirmation. Level 3 makes sure the row is offered, so the refusal comes from the game type and
// not from the level.
TEST_F(PauseFixture, TimedGameCannotBeSwitchedDuringADailyChallenge) {
    Prefs::SetUnlockedLevel(3);
    Boot(GameType::DailyChallenge);
    Click(pause->timedMode->gameObject());
    EXPECT_TRUE(pause->timedModeOkDialogGO->activeSelf());
    EXPECT_FALSE(pause->confirmDialogGO->activeSelf());
    EXPECT_FALSE(On(pause->timedModeOnGO));
    Click(Named("button_OnTimedModeOkClick"));
    EXPECT_FALSE(pause->timedModeOkDialogGO->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("TimedMode", 0), 0);
}

TEST_F(PauseFixture, HowToPlayReplacesTheSettingsAndContinueCloses) {
    Boot();
    int allClosed = 0;
    manager->onDialogsClosed.AddListener([&](Dialog*) { ++allClosed; });
    Click(Named("button_OnHowToPlayClick"));
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::HowtoPlay));
    // Replacing the settings raises the closed event once, even though another dialog takes their
    // place at once.
    EXPECT_EQ(allClosed, 1);
    manager->CloseCurrentDialog();
    host.Step(20);
    // The earlier settings dialog was replaced, so the pointer is taken anew; Named searches under
    // it.
    pause = dynamic_cast<PauseDialog*>(manager->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT));
    host.Step(40);
    Click(Named("button_OnContinueClick"));
    EXPECT_FALSE(manager->IsDialogShowing());
}

// A space must become %20 and not a plus sign, and a real plus becomes %2B so the two stay
// distinct. Text outside ASCII is escaped byte by byte: the two UTF-8 bytes C3 A9 give %C3%A9.
TEST(PauseDialogUrl, EscapesAsAMailLinkNeeds) {
    EXPECT_EQ(PauseDialog::MyEscapeURL("Lexigrid Feedback/Suggestion"), "Lexigrid%20Feedback%2FSuggestion");
    EXPECT_EQ(PauseDialog::MyEscapeURL("a+b&c=d\n"), "a%2Bb%26c%3Dd%0A");
    EXPECT_EQ(PauseDialog::MyEscapeURL("\xC3\xA9"), "%C3%A9");
}

}  // namespace

#include "DialogChecks.h"

namespace {

// The parameter selects the theme: false for light, true for dark.
struct ThemedPause : PauseFixture, ::testing::WithParamInterface<bool> {};

TEST_P(ThemedPause, EveryRowAndTheConfirmationAreReadable) {
    PlayerPrefs::SetInt("DarkMode", GetParam() ? 1 : 0);
    Prefs::SetUnlockedLevel(3);
    std::string theme = GetParam() ? "_dark" : "_light";
    Boot();
    ExpectReadable(pause);
    MaybeShoot(platform, "settings" + theme);
    Click(pause->timedMode->gameObject());
    ASSERT_TRUE(pause->confirmDialogGO->activeSelf());
    // The same check runs again because the confirmation now lies over the rows and has to be
    // readable in its own right.
    ExpectReadable(pause);
    MaybeShoot(platform, "settings_confirm" + theme);
    // Asked last so that problems logged at any point of the run, from boot to the confirmation,
    // are counted.
    ExpectNoDialogProblems(host.problems());
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedPause, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace

#include "RecordingOpener.h"
#include "services/PromptPanel.h"

namespace {

TEST_F(PauseFixture, PrivacyPolicyAndFeedbackAskFirstThenOpenTheirLinks) {
    auto opener = RecordingOpener::Install();
    Boot();
    struct Row {
        const char* action;
        const char* title;
        const char* opens;  // start of the address opened by the first choice
    };
    for (Row row : {Row{"OnPrivacyPolicyClick", "Privacy Policy", "https://"},
                    Row{"OnContactUsClick", "We appreciate your feedback", "mailto:"}}) {
        SCOPED_TRACE(row.action);
        // Both rows share one opener, so it is emptied to let the later count of one refer to this
        // row alone.
        opener->opened.clear();
        Click(Named(std::string("button_") + row.action));
        host.Step(2);
        services::PromptPanel* panel = services::PromptPanel::Current();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->title(), row.title);
        ASSERT_EQ(panel->labels().size(), 2u);
        EXPECT_EQ(panel->labels()[1], "Cancel");
        // Choices are pressed by their index in labels(), so 1 is Cancel and 0 is the choice that
        // opens the link.
        panel->Press(1);
        host.Step(2);  // the panel goes at the end of a frame
        EXPECT_TRUE(opener->opened.empty());
        Click(Named(std::string("button_") + row.action));
        host.Step(2);
        ASSERT_TRUE(services::PromptPanel::Current());
        services::PromptPanel::Current()->Press(0);
        ASSERT_EQ(opener->opened.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(opener->opened[0].rfind(row.opens, 0), 0u) << opener->opened[0];
        EXPECT_TRUE(services::UrlOpener::IsAllowed(opener->opened[0])) << opener->opened[0];
        host.Step(2);
    }
    // The opener was installed globally and is removed so that later tests do not record into it.
    services::UrlOpener::SetInstance(nullptr);
}

TEST(PauseDialogMail, FeedbackLinkCarriesTheDetailsEscaped) {
    std::string link = PauseDialog::FeedbackMailLink("help@example.org", "device-42");
    EXPECT_EQ(link.rfind("mailto:help@example.org?subject=Lexigrid%20Feedback%2FSuggestion&body=", 0), 0u) << link;
    EXPECT_NE(link.find("Please%20Do%20Not%20Modify%20This"), std::string::npos);
    // Each %0A is one line break, so the device text stands between blank lines, followed by the
    // language line.
    EXPECT_NE(link.find("%0A%0Adevice-42%0A%0Alanguage%3A%20"), std::string::npos) << link;
    EXPECT_EQ(link.find(' '), std::string::npos);
    EXPECT_NE(link.find("%0A%0A________"), std::string::npos);
}

}  // namespace
