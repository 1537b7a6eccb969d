#pragma once
#include <string>

#include "engine/core/ObjectRef.h"
#include "play/Dialog.h"

namespace engine {
class GameObject;
}
namespace StandardModule {
class MoskToggle;
}

namespace lexigrid {

// The settings: sound, word preview, reminders, dark mode, the timed game and keeping portrait, how to play, continue and quit.
class PauseDialog : public Dialog {
public:
    static constexpr const char* KEY_TIMED_MODE = "TimedMode";

    engine::ObjectRef<StandardModule::MoskToggle> soundEffectsToggle, wordPreviewToggle, darkMode, timedMode,
        remindersToggle, keepPortraitToggle;
    engine::ObjectRef<engine::GameObject> soundEffectsOn, wordPreviewOn, darkModeOn, timedModeOnGO, remindersOn,
        keepPortraitOn;
    engine::ObjectRef<engine::GameObject> darkModeGO, timedModeGO;
    engine::ObjectRef<engine::GameObject> confirmDialogGO, timedModeOkDialogGO;

    void SoundEffectsToggled(bool on);
    void WordPreviewToggled(bool on);
    // "The user allows notifications": off cancels every scheduled reminder, on schedules them again.
    void RemindersToggled(bool on);
    void DarkModeToggled(bool on);
    // A wide window keeps the portrait layout while on (the desktop's rotation lock).
    void KeepPortraitToggled(bool on);
    void TimedModeToggled(bool on);
    void OnTimedModeConfirmPopUpOkClick();
    void OnTimedModeConfirmPopUpGoBackClick();
    void OnTimedModeOkClick();  // closes the notice that the timed game cannot be switched now
    void OnContinueClick();
    void OnQuitClick();
    void OnMenuClick();
    void OnShareClick();
    void OnHowToPlayClick();
    void OnLanguageClick();
    void OnPrivacyPolicyClick();
    void OnContactUsClick();
    // The feedback mail: to the support address, with the app and device details below the message.
    static std::string FeedbackMailLink(const std::string& supportAddress, const std::string& attributionId);
    // URL-escapes the text, with blanks as %20 (mail programs read '+' literally).
    static std::string MyEscapeURL(const std::string& text);

    void Bind(DialogParts& parts) override;

protected:
    void Start() override;

private:
    static void Show(const engine::ObjectRef<engine::GameObject>& object, bool shown);
    static void SetUp(const engine::ObjectRef<StandardModule::MoskToggle>& toggle,
                      const engine::ObjectRef<engine::GameObject>& marker, bool on);
};

}  // namespace lexigrid
