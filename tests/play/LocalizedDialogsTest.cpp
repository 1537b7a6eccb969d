/*
 * Boots a headless scene with the real dialog templates once for each language in the list at the
 * end, and checks what a player would see. SetUp puts the overrides in place, then builds audio,
 * localization, canvas, dialog controller and game controller, and runs until localization is
 * ready. One test opens a series of dialogs and checks their texts; the other presses a language
 * button through simulated pointer input. Dialogs need time to open and close, so the host is
 * stepped between actions.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogChecks.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioManager.h"
#include "framework/RemoteValues.h"
#include "localization/LanguageButton.h"
#include "localization/LocalizationManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/DialogController.h"
#include "play/DialogTemplates.h"
#include "play/LexigridController.h"

using namespace engine;
using namespace lexigrid;
using StandardModule::LocalizationManager;

namespace {

// The dialogs in each language: every text translated and inside its box.
struct LocalizedDialogs : ::testing::TestWithParam<const char*> {
    // Declared before the host, so it is destroyed after it, and the pointer given to the host
    // stays valid for the host's whole life.
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    DialogController* manager = nullptr;
    LocalizationManager* localization = nullptr;

    void SetUp() override {
        StandardModule::RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", 1);
        StandardModule::RemoteValues::DebugOverrides().Set("IsDarkModeEnabled", 1);
        // This must come before Boot, because the localization manager is created and started in
        // there.
        LocalizationManager::SetLanguageOverride(GetParam());
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Dialogs", [this](Scene&) {
            GameObject::Create("audio")->AddComponent<StandardModule::AudioManager>();
            localization = GameObject::Create("localization")->AddComponent<LocalizationManager>();
            Canvas* canvas = Canvas::Create("canvas");
            RectTransform* root = RectTransform::Create("dialogs", canvas->GetComponent<RectTransform>());
            root->Stretch();
            manager = root->gameObject()->AddComponent<DialogController>();
            manager->baseDialogs = DialogTemplates::Load();
            GameObject* game = GameObject::Create("game");
            // The object stays inactive until the dialog controller knows the game controller and
            // contentReady has been replaced, so activating it finds both in place.
            game->SetActive(false);
            auto* controller = game->AddComponent<LexigridController>();
            manager->gameController = controller;
            // This answer never turns true, so the game controller is never told that its content
            // is ready and the dialogs can be tested without any.
            controller->contentReady = [] { return false; };
            game->SetActive(true);
            controller->level.ActiveMode = std::make_shared<ModeInfo>();
        });
        host.RunFor(0.2);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests never use
        // a manager that isn't ready.
        ASSERT_TRUE(localization->hasInitialized);
    }
    void TearDown() override {
        // The language and value overrides are static and outlive the fixture, so left in place
        // they would reach later tests in the same process.
        LocalizationManager::SetLanguageOverride("");
        StandardModule::RemoteValues::DebugOverrides().Clear();
        host.SetPlatform(nullptr);
    }
    // A tag without a translation gives "?", so the search for it among the dialog's texts fails
    // and names the tag instead of crashing.
    std::string Tag(const std::string& tag) { return localization->GetTextWithTag(tag, {}).value_or("?"); }
    std::vector<std::string> Texts(Dialog* d) {
        std::vector<std::string> texts;
        for (Text* t : d->gameObject()->GetComponentsInChildren<Text>()) texts.push_back(t->text());
        return texts;
    }
};

TEST_P(LocalizedDialogs, SettingsAndTheOtherDialogsShowTranslatedTextsThatFit) {
    const std::string code = GetParam();
    // If the override had not taken effect, the checks below would all run in the wrong language
    // and could still pass.
    ASSERT_EQ(localization->CurrentCode(), code);
    for (DialogType type : {DialogType::Pause, DialogType::QuitGame, DialogType::HowtoPlay, DialogType::TimedModeIntro,
                            DialogType::DarkModeIntro, DialogType::RateGame, DialogType::LanguageSelection}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " " + code);
        Dialog* d = manager->ShowDialog(type, DialogShow::REPLACE_CURRENT);
        ASSERT_TRUE(d);
        // The layout is measured only after the dialog has had these steps to open.
        host.Step(40);
        ExpectReadable(d);
        if (type == DialogType::Pause) {
            const auto texts = Texts(d);
            for (const char* tag : {"settings", "sound", "how_to_play", "language", "quit", "continue"})
                EXPECT_NE(std::find(texts.begin(), texts.end(), Tag(tag)), texts.end()) << tag;
            MaybeShoot(platform, "settings_" + code);
        }
        manager->CloseCurrentDialog();
        // Closing gets its own steps, so the next dialog doesn't open over one still on its way
        // out.
        host.Step(20);
    }
    ExpectNoDialogProblems(host.problems());  // the bare controller complains of its own
}

TEST_P(LocalizedDialogs, TheLanguageScreenSwitchesTheLanguageAndMarksTheCurrentOne) {
    Dialog* d = manager->ShowDialog(DialogType::LanguageSelection, DialogShow::REPLACE_CURRENT);
    ASSERT_TRUE(d);
    host.Step(40);
    // These pointers are used again after the language changes, so the test relies on the buttons
    // being updated in place and not rebuilt.
    std::vector<StandardModule::LanguageButton*> buttons =
        d->gameObject()->GetComponentsInChildren<StandardModule::LanguageButton>();
    ASSERT_EQ(buttons.size(), 4u);
    // Gives null for a code without a button, and the callers use the result at once, so each code
    // asked for must be among the four. The cast gives both returns the same type, which the
    // lambda needs.
    auto button = [&](const std::string& code) {
        for (auto* b : buttons)
            if (b->languageCode == code) return b;
        return static_cast<StandardModule::LanguageButton*>(nullptr);
    };
    EXPECT_TRUE(button(GetParam())->selected());
    EXPECT_EQ(button("ES")->label->text(), "Español");
    // Pressed as a player would.
    auto* rt = button("ES")->GetComponent<RectTransform>();
    // The pointer calls are given canvas coordinates, while the rectangle is in the button's own
    // space, so its centre has to be transformed first.
    const Vector2 centre = rt->LocalToCanvas().TransformPoint(rt->rect().center());
    platform.PointerDown(centre);
    // Press and release must fall in different frames to arrive as a press followed by a release.
    platform.NextFrame();
    platform.PointerUp(centre);
    // The queued frames are used up one by one as the host steps, with 10 as the bound so a stuck
    // queue can't hang the test. The two steps after it let the click take effect.
    host.StepUntil([&] { return platform.pendingFrames() == 0; }, 10);
    host.Step(2);
    EXPECT_EQ(localization->CurrentCode(), "ES");
    EXPECT_TRUE(button("ES")->selected());
    EXPECT_FALSE(button(GetParam())->selected());
    // The mark is put in front of the name, which was shown plain before the press.
    EXPECT_EQ(button("ES")->label->text(), std::string(StandardModule::LanguageButton::kSelectedMark) + "Español");
    // The texts are collected again from the dialog that is still open, so its title must have
    // changed without the dialog being reopened.
    const auto texts = Texts(d);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Elegir idioma"), texts.end());
}

// Spanish can't be added here as it stands: the second test expects the ES button to start out
// unmarked and then switches to it.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizedDialogs, ::testing::Values("DE", "RU"));

}  // namespace
