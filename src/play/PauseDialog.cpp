/*
 * Runs the settings dialog. Bind connects the named toggles, marker objects and buttons; Start
 * copies the current settings into the toggles and then listens for changes. The handlers for
 * sound, word preview, reminders, dark mode and portrait apply and store a change at once and
 * switch the matching marker object. Timed mode takes two steps: its toggle opens a confirmation,
 * and the mode is switched and stored only when that is accepted. References to widgets and to the
 * controller are checked before use, because either may be gone.
 */
#include "play/PauseDialog.h"

#include <cstdio>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "foundation/AudioManager.h"
#include "foundation/MoskToggle.h"
#include "framework/PlayerStat.h"
#include "notifications/NotificationsManager.h"
#include "play/DialogController.h"
#include "play/DialogLayout.h"
#include "play/FeatureIntroDialog.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"
#include "play/ScreenOrientation.h"
#include "play/ThemeController.h"
#include "services/AttributionService.h"
#include "services/PromptPanel.h"
#include "services/UrlOpener.h"

namespace lexigrid {

using StandardModule::AudioManager;

// The strings are the names under which the layout's parts and click actions are looked up, so a
// rename has to be made on both sides. The click actions capture this, so they must not run after
// the dialog is destroyed.
void PauseDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    soundEffectsToggle = parts.ToggleOf("soundEffectsToggle");
    wordPreviewToggle = parts.ToggleOf("wordPreviewToggle");
    remindersToggle = parts.ToggleOf("remindersToggle");
    remindersOn = parts.Object("remindersOn");
    keepPortraitToggle = parts.ToggleOf("keepPortraitToggle");
    keepPortraitOn = parts.Object("keepPortraitOn");
    darkMode = parts.ToggleOf("darkMode");
    timedMode = parts.ToggleOf("timedMode");
    soundEffectsOn = parts.Object("soundEffectsOn");
    wordPreviewOn = parts.Object("wordPreviewOn");
    darkModeOn = parts.Object("darkModeOn");
    timedModeOnGO = parts.Object("timedModeOnGO");
    darkModeGO = parts.Object("darkModeGO");
    timedModeGO = parts.Object("timedModeGO");
    confirmDialogGO = parts.Object("confirmDialogGO");
    timedModeOkDialogGO = parts.Object("timedModeOkDialogGO");
    parts.OnClick("OnTimedModeConfirmPopUpOkClick", [this] { OnTimedModeConfirmPopUpOkClick(); });
    parts.OnClick("OnTimedModeConfirmPopUpGoBackClick", [this] { OnTimedModeConfirmPopUpGoBackClick(); });
    parts.OnClick("OnTimedModeOkClick", [this] { OnTimedModeOkClick(); });
    parts.OnClick("OnContinueClick", [this] { OnContinueClick(); });
    parts.OnClick("OnQuitClick", [this] { OnQuitClick(); });
    parts.OnClick("OnMenuClick", [this] { OnMenuClick(); });
    parts.OnClick("OnShareClick", [this] { OnShareClick(); });
    parts.OnClick("OnHowToPlayClick", [this] { OnHowToPlayClick(); });
    parts.OnClick("OnLanguageClick", [this] { OnLanguageClick(); });
    parts.OnClick("OnPrivacyPolicyClick", [this] { OnPrivacyPolicyClick(); });
    parts.OnClick("OnContactUsClick", [this] { OnContactUsClick(); });
}

// An empty reference, or one whose object is gone, is ignored, so callers can pass parts without
// checking them.
void PauseDialog::Show(const engine::ObjectRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Sets the toggle without raising its change event, so showing a stored value never counts as a
// choice by the player. Since no handler runs, the marker has to be switched here as well.
void PauseDialog::SetUp(const engine::ObjectRef<StandardModule::MoskToggle>& toggle,
                        const engine::ObjectRef<engine::GameObject>& marker, bool on) {
    if (StandardModule::MoskToggle* t = toggle.get()) t->SetIsOnWithoutNotify(on);
    Show(marker, on);
}

void PauseDialog::Start() {
    Dialog::Start();
    // The toggle means "sound on" while the audio manager keeps "muted", hence the negation here
    // and again in SoundEffectsToggled.
    SetUp(soundEffectsToggle, soundEffectsOn, !AudioManager::MuteSFX());
    if (auto* t = soundEffectsToggle.get()) t->onValueChanged.AddListener([this](bool on) { SoundEffectsToggled(on); });

    // A player who never touched this setting gets the preview, as the default is 1; the other
    // stored switches below default to 0, which is off.
    SetUp(wordPreviewToggle, wordPreviewOn, engine::PlayerPrefs::GetInt(LexigridController::KEY_WORD_PREVIEW, 1) == 1);
    if (auto* t = wordPreviewToggle.get()) t->onValueChanged.AddListener([this](bool on) { WordPreviewToggled(on); });

    SetUp(remindersToggle, remindersOn, StandardModule::NotificationsManager::NotificationsAllowed());
    if (auto* t = remindersToggle.get()) t->onValueChanged.AddListener([this](bool on) { RemindersToggled(on); });

    SetUp(keepPortraitToggle, keepPortraitOn,
          engine::PlayerPrefs::GetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, 0) == 1);
    if (auto* t = keepPortraitToggle.get()) t->onValueChanged.AddListener([this](bool on) { KeepPortraitToggled(on); });

    // The timed row needs both the feature switch and at least one completed level: with an
    // unlocked level of 0 it is hidden, from 1 on it appears.
    bool timedRow = LexigridController::IsTimedModeEnabled() && Prefs::unlockedLevel() > 0;
    Show(timedModeGO, timedRow);
    // A hidden row is neither given a state nor listened to, so its stored preference stays as it
    // is.
    if (timedRow) {
        SetUp(timedMode, timedModeOnGO, engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1);
        if (auto* t = timedMode.get()) t->onValueChanged.AddListener([this](bool on) { TimedModeToggled(on); });
    }

    bool darkRow = LexigridController::IsDarkModeEnabled();
    Show(darkModeGO, darkRow);
    if (darkRow) {
        SetUp(darkMode, darkModeOn, engine::PlayerPrefs::GetInt(LexigridController::KEY_DARK_MODE, 0) == 1);
        if (auto* t = darkMode.get()) t->onValueChanged.AddListener([this](bool on) { DarkModeToggled(on); });
    }
}

void PauseDialog::SoundEffectsToggled(bool on) {
    // Without an audio manager there is nothing to mute, so the marker is left alone too.
    if (!AudioManager::Exists()) return;
    AudioManager::ChangeAudioSettings(!on, false);
    Show(soundEffectsOn, on);
}

void PauseDialog::WordPreviewToggled(bool on) {
    engine::Debug::LogError(std::string("WordPreviewToggled : ") + (on ? "True" : "False"));
    Show(wordPreviewOn, on);
    // The running game takes the new value from the controller at once; the preference is what
    // Start reads the next time the settings open.
    if (LexigridController* c = controller.get()) c->ShowWordPreview = on;
    engine::PlayerPrefs::SetInt(LexigridController::KEY_WORD_PREVIEW, on ? 1 : 0);
}

void PauseDialog::RemindersToggled(bool on) {
    Show(remindersOn, on);
    // The permission has to be stored before MissYouNotification runs, because that call schedules
    // or cancels according to it. If no initialized manager is found, the permission is still
    // kept.
    StandardModule::NotificationsManager::SetNotificationsAllowed(on);
    if (auto* notifications = engine::FindObjectOfType<StandardModule::NotificationsManager>();
        notifications && notifications->isInitialized)
        notifications->MissYouNotification();  // schedules them, or cancels them all when not allowed
}

void PauseDialog::DarkModeToggled(bool on) {
    Show(darkModeOn, on);
    LexigridController* c = controller.get();
    // The controller's flag and the preference are both set before UpdateTheme, so the theme is
    // refreshed with the new choice already in place.
    if (c) c->DarkMode = on;
    engine::PlayerPrefs::SetInt(LexigridController::KEY_DARK_MODE, on ? 1 : 0);
    // Using the switch in either direction marks the dark mode introduction as shown.
    engine::ProtectedPrefs::SetBool(DarkModeIntroDialog::KEY_DARK_MODE_INTRO_SHOWN, true);
    if (c && c->ThemeControl) c->ThemeControl->UpdateTheme();
    // The settings themselves follow at once, so the player sees what was chosen.
    if (auto* theme = GetComponent<DialogTheme>()) theme->Apply(on);
}

void PauseDialog::KeepPortraitToggled(bool on) {
    Show(keepPortraitOn, on);
    // Stored before Follow is called, so the new value is in place when the orientation is worked
    // out again.
    engine::PlayerPrefs::SetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, on ? 1 : 0);
    if (auto* orientation = engine::FindObjectOfType<ScreenOrientation>()) orientation->Follow();
}

// During a daily challenge only the notice opens, and the marker, the game mode and the stored
// setting keep their values. Otherwise the marker shows the new choice while the confirmation is
// open, but nothing is stored until OnTimedModeConfirmPopUpOkClick.
void PauseDialog::TimedModeToggled(bool on) {
    LexigridController* c = controller.get();
    if (c && c->isCurrentLevelDailyChallenge()) {
        Show(timedModeOkDialogGO, true);
        return;
    }
    Show(timedModeOnGO, on);
    Show(confirmDialogGO, true);
}

void PauseDialog::OnTimedModeConfirmPopUpOkClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    // The confirmation carries no value of its own, so the choice is read back from the toggle; a
    // missing toggle counts as off.
    bool on = timedMode && timedMode->isOn();
    // Without a controller no running game is switched, but the choice is still stored below.
    if (LexigridController* c = controller.get()) c->SwitchGameMode(on);
    engine::ProtectedPrefs::SetBool(TimedModeIntroDialog::KEY_TIMED_MODE_INTRO_SHOWN, true);
    engine::PlayerPrefs::SetInt(KEY_TIMED_MODE, on ? 1 : 0);
    Show(confirmDialogGO, false);
    Close();
}

void PauseDialog::OnTimedModeConfirmPopUpGoBackClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    // Nothing was stored while the confirmation was open, so the preference still holds the
    // previous mode. With 0 stored, a marker that TimedModeToggled had just shown is hidden again.
    Show(timedModeOnGO, engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1);
    Show(confirmDialogGO, false);
}

void PauseDialog::OnTimedModeOkClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    Show(timedModeOkDialogGO, false);
}

void PauseDialog::OnContinueClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

void PauseDialog::OnShareClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

void PauseDialog::OnQuitClick() { engine::Application::Quit(); }

// There is no menu scene to go back to: the menu button only closes the settings.
void PauseDialog::OnMenuClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

void PauseDialog::OnHowToPlayClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    // The settings are not closed here: REPLACE_CURRENT asks the dialog controller to put the new
    // dialog in their place.
    if (DialogController* manager = DialogController::instance())
        manager->ShowDialog(DialogType::HowtoPlay, DialogShow::REPLACE_CURRENT);
}

void PauseDialog::OnLanguageClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    if (DialogController* manager = DialogController::instance())
        manager->ShowDialog(DialogType::LanguageSelection, DialogShow::REPLACE_CURRENT);
}

// Both addresses are deployment settings; a deployment without them has nothing to open.
void PauseDialog::OnPrivacyPolicyClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    std::string url = engine::AppConfig::GetString("/app/privacyPolicyUrl");
    // The page opens only from the first button; Cancel has an empty action. The address is
    // captured by value because the button is pressed after this method has returned.
    services::PromptPanel::Show(
        "Privacy Policy",
        "Continue to view Privacy Policy?\n\nTap 'Privacy Policy' to launch the Browser app and view.",
        {{"Privacy Policy", [url] { services::UrlOpener::Instance()->Open(url); }}, {"Cancel", {}}});
}

void PauseDialog::OnContactUsClick() {
    AudioManager::PlayPresetSFX(StandardModule::Click);
    std::string support = engine::AppConfig::GetString("/app/supportEmail");
    // The mail needs the device id, which is delivered through a callback, so the link and the
    // prompt are built inside it. The callback captures the address by value and not this, so it
    // does not depend on the dialog still existing.
    services::AttributionService::Instance()->GetDeviceId([support](std::string id) {
        std::string link = FeedbackMailLink(support, id);
        services::PromptPanel::Show(
            "We appreciate your feedback",
            "Your feedback is very important to us!\n\nTap 'Write Email' to launch the Mail app to send us feedback",
            {{"Write Email", [link] { services::UrlOpener::Instance()->Open(link); }}, {"Cancel", {}}});
    });
}

std::string PauseDialog::FeedbackMailLink(const std::string& supportAddress, const std::string& attributionId) {
    // This platform gives no unique device identifier for the "adid" line and has no push registration
    // token: their lines stay, empty, so the support desk reads every mail the same way.
    std::string body = "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nApp Version: " +
                       engine::Application::version() + "\n\nadid: " + "\n\n" + attributionId +
                       "\n\nlanguage: " + StandardModule::SystemLanguageName() +
                       "\n\nModel: " + engine::Application::deviceModel() +
                       "\n\nOS: " + engine::Application::platform() + "\n\n" + "\n\n________";
    // Subject and body are escaped because they are query values: a raw '&' in either would start
    // a new field. The slash in the subject becomes %2F. The address is inserted as it stands.
    return "mailto:" + supportAddress + "?subject=" + MyEscapeURL("Lexigrid Feedback/Suggestion") +
           "&body=" + MyEscapeURL(body);
}

std::string PauseDialog::MyEscapeURL(const std::string& text) {
    std::string out;
    // Works byte by byte, so a two-byte UTF-8 letter such as C3 A9 becomes %C3%A9. The unsigned
    // type matters: a negative char would be widened to FFFFFFC3 and cut to the wrong digits by
    // the small buffer.
    for (unsigned char ch : text) {
        // Explicit ranges keep the result independent of the locale, which isalnum would not.
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else if (ch == ' ') {
            out += "%20";
        } else {
            // Room for the percent sign, two hex digits and the terminating zero: a line break,
            // value 10, gives %0A.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    return out;
}

}  // namespace lexigrid
