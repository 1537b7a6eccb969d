/*
 * Links the daily challenge module's callbacks to the game. The module reports progress, which is
 * stored here and handed to the game controller when a level starts. The date is not stored here:
 * it is read from GameSettings at the start, so it must be set there beforehand. Listeners learn
 * of the calendar opening and closing through one event.
 */
#include "play/DailyChallenge.h"

#include "daily/DailyChallengeController.h"
#include "daily/DailyChallengeKey.h"
#include "daily/GameSettings.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "play/DialogController.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"

namespace lexigrid {
namespace {

using StandardModule::DailyChallengeController;
using StandardModule::GameSettings;

void ShowFirstTimeDialog() {
    DialogController* dialogs = DialogController::instance();
    const auto kind = static_cast<size_t>(DialogType::DailyChallenge);
    // The dialog comes with the game screen's layout; without its template there is nothing to show.
    if (!dialogs || kind >= dialogs->baseDialogs.size() || !dialogs->baseDialogs[kind]) return;
    dialogs->ShowDialog(DialogType::DailyChallenge, DialogShow::REPLACE_CURRENT);
}

}  // namespace

// The icon stays hidden until ShowDailyChallenge reports a challenge.
void DailyChallenge::Awake() { SetIconActive(false); }

void DailyChallenge::OnDestroy() {
    DailyChallengeController* daily = DailyChallengeController::Instance();
    // Unregisters only itself, so a receiver that has since taken its place stays connected.
    if (daily->callbacks == this) daily->callbacks = nullptr;
}

void DailyChallenge::SetIconActive(bool active) {
    if (auto* icon = dailyChallengeIcon.get()) icon->SetActive(active);
}

void DailyChallenge::ShowDailyChallenge(bool isFirst, const std::string& progress) {
    SetIconActive(true);
    if (isFirst && Prefs::unlockedLevel() != 0) {
        ShowFirstTimeDialog();
        // The dialog bypasses the calendar, so the current date is set as the one to play.
        GameSettings::Instance().SetCalendarGameDate(
            StandardModule::CalendarDate::Of(DailyChallengeController::Instance()->Now()));
    }
    isFirstTimePlayingCurrentChallenge = isFirst;
    currentDailyChallengeProgress = progress;
}

void DailyChallenge::DailyChallengeProgressUpdated(const std::string& progress) {
    currentDailyChallengeProgress = progress;
}

void DailyChallenge::OnButtonClick() {
    if (calendarTemplate) calendarTemplate(calendarHolder.get());
    OnCalendarScreenStatusCallback.Invoke(true);
}

void DailyChallenge::OnPlayClicked() {
    // Announces the closing before the level starts.
    OnCalendarScreenStatusCallback.Invoke(false);
    StartDailyChallengeLevel();
}

void DailyChallenge::OnCheckClicked() { OnPlayClicked(); }

void DailyChallenge::OnCloseClicked() { OnCalendarScreenStatusCallback.Invoke(false); }

std::string DailyChallenge::GetCurrentDailyChallengeDate() const {
    return StandardModule::DailyChallengeKey::ShortForm(GameSettings::Instance().CalendarGameDate());
}

// Uses the assigned controller, else the current one; with neither it logs an error and starts
// nothing.
void DailyChallenge::StartDailyChallengeLevel() {
    LexigridController* c = controller.get();
    if (!c) c = LexigridController::Current();
    if (!c) {
        engine::Debug::LogError("[DailyChallenge] No game controller to start the daily level in.");
        return;
    }
    c->StartDailyChallengeLevel(currentDailyChallengeProgress, GetCurrentDailyChallengeDate());
}

void DailyChallenge::PlayToday() {
    const StandardModule::CalendarDate today = DailyChallengeController::Instance()->Today();
    // Must precede the start, which reads the date back from GameSettings.
    GameSettings::Instance().SetCalendarGameDate(today);
    DailyChallengeController::Instance()->OnNewDateSelected(today.year, today.month, today.day);
    StartDailyChallengeLevel();
}

}  // namespace lexigrid
