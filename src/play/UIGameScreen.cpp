/*
 * Turns board states into what the player sees around the grid. UpdateUI runs on each state change
 * and whenever the screen is shown, so it must stand repetition: it remembers the board and end
 * state it last announced and schedules the result dialog once for them. Update separately drains
 * the grid boundary in the timed game. Initialize subscribes to the controller, which must be set
 * by then.
 */
#include "play/UIGameScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Timer.h"
#include "foundation/AudioManager.h"
#include "play/DailyChallenge.h"
#include "play/DialogController.h"
#include "play/LexigridController.h"

namespace lexigrid {

void UIGameScreen::Initialize() {
    if (LexigridController* c = controller.get())
        stateListener_ = c->OnBoardStateChanged.AddListener([this] { UpdateUI(); });
}

void UIGameScreen::OnDestroy() {
    if (LexigridController* c = controller.get()) c->OnBoardStateChanged.RemoveListener(stateListener_);
}

void UIGameScreen::OnShowing() { UpdateUI(); }

void UIGameScreen::UpdateUI() {
    LexigridController* c = controller.get();
    if (!c) return;
    BoardState state = c->level.ActiveBoardState;
    if (auto* l = loadingObject.get()) l->SetActive(state == BoardState::Generating);
    if (state == BoardState::Completed || state == BoardState::TimesUp) {
        // Both board and state have to match, so another board ending the same way is announced
        // again. The expired check keeps a vanished board, which locks to null, from matching a
        // null ActiveBoard.
        bool already = announcedState_ == static_cast<int>(state) && !announced_.expired() &&
                       announced_.lock() == c->level.ActiveBoard;
        if (!already) {
            announced_ = c->level.ActiveBoard;
            announcedState_ = static_cast<int>(state);
            if (c->isCurrentLevelDailyChallenge()) {
                c->Save();
                SetDailyChallengeCloseIconActiveStatus(false);
            }
            bool lost = state == BoardState::TimesUp;
            // The outcome is captured by value because the board state may have moved on when the
            // timer fires a second later. The dialog controller is looked up at that moment for
            // the same reason.
            engine::Timer::Schedule(this, 1.0, [lost] {
                if (DialogController* d = DialogController::instance())
                    d->ShowDialog(lost ? DialogType::Lose : DialogType::Win, DialogShow::REPLACE_CURRENT);
                StandardModule::AudioManager::PlayPresetSFX(StandardModule::Win, 1);
            });
        }
    } else {
        // Leaving the end state clears the mark, so the same board can be announced again if it
        // ends once more.
        announcedState_ = -1;
        if (auto* p = completePopup.get()) p->SetActive(false);
    }
    if (auto* t = completeObjectText.get()) t->SetText(state == BoardState::Completed ? "Complete!" : "Times Up!");
    UpdateTopBarIconsStatus();
    if (auto* h = debugHintButton.get()) h->SetActive(debugMode);
}

void UIGameScreen::UpdateTopBarIconsStatus() {
    LexigridController* c = controller.get();
    // Without a mode the icons and the overlay stay as they were.
    if (!c || !c->level.ActiveMode) return;
    GameType type = c->level.ActiveMode->gameType;
    SetDailyChallengeIconActiveStatus(type != GameType::DailyChallenge);
    SetDailyChallengeCloseIconActiveStatus(type == GameType::DailyChallenge);
    SetTimeModeOverlayActiveStatus(type == GameType::Timed);
}

void UIGameScreen::SetTimeModeOverlayActiveStatus(bool on) {
    for (const auto& o : timedModeOverlayGO)
        if (o) o->SetActive(on);
}

void UIGameScreen::SetDailyChallengeIconActiveStatus(bool on) {
    // With a daily panel present, the icon is switched through it, so that its own decision to
    // offer the challenge still counts. The icon is set directly only without a panel.
    if (DailyChallenge* daily = dailyChallenge.get()) daily->SetIconAllowed(on);
    else if (auto* o = dailyChallengeIcon.get()) o->SetActive(on);
}

void UIGameScreen::SetDailyChallengeCloseIconActiveStatus(bool on) {
    if (auto* o = closeDailyChallengeIcon.get()) o->SetActive(on);
}

void UIGameScreen::OnNewGameButtonClicked() {
    LexigridController* c = controller.get();
    if (c && c->level.ActiveCategory) c->StartCategory(GameType::Normal, *c->level.ActiveCategory, false);
}

void UIGameScreen::OnCloseDailyChallengeButtonClick() {
    if (LexigridController* c = controller.get()) {
        // Saved first, while the level being left is still the controller's current one.
        c->Save();
        c->StartGameFromGameType();
    }
}

void UIGameScreen::Update() {
    LexigridController* c = controller.get();
    engine::Image* boundary = timedModeGridBoundaryImage.get();
    // Outside a running timed board the boundary keeps its last fill, so it stands still once the
    // level ends.
    if (!c || !boundary || !c->IsTimedMode() || c->level.ActiveBoardState != BoardState::BoardActive) return;
    float start = c->level.ActiveDifficulty ? c->level.ActiveDifficulty->timedModeStartTime : 0;
    // 45 s left of 60 gives 0.75; a missing difficulty or start time gives an empty boundary, not
    // a division by zero.
    boundary->SetFillAmount(start > 0 ? c->level.TimeLeft / start : 0);
}

}  // namespace lexigrid
