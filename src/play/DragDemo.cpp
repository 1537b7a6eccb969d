/*
 * Moves a pointer along the word the board solver offers, repeating until the player acts. Update
 * drives it through three states: waiting for a fit moment, showing, and done, which is final for
 * this component.
 */
#include "play/DragDemo.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "play/BoardSolver.h"
#include "play/DialogController.h"
#include "play/LexigridController.h"

namespace lexigrid {

// A missing dialog controller counts as no dialog showing. One found word is enough to keep the
// demo away.
bool DragDemo::ReadyToShow(const LexigridController& c) const {
    if (engine::PlayerPrefs::GetInt(KEY_DRAG_DEMO_SHOWN, 0) == 1) return false;
    if (c.level.ActiveBoardState != BoardState::BoardActive || c.level.FoundWords.size() > 0) return false;
    const DialogController* dialogs = DialogController::instance();
    return !dialogs || !dialogs->IsDialogShowing();
}

void DragDemo::Stop() {
    showing_ = false;
    done_ = true;
    if (auto* p = pointer.get()) p->gameObject()->SetActive(false);
}

void DragDemo::Update() {
    engine::RectTransform* p = pointer.get();
    LexigridController* c = LexigridController::Current();
    if (done_ || !p || !c) return;
    if (!showing_) {
        if (!ReadyToShow(*c)) return;
        showing_ = true;
        time_ = 0;
        // Stored at the start, not the end, so a demo that is cut short does not come back.
        engine::PlayerPrefs::SetInt(KEY_DRAG_DEMO_SHOWN, 1);
        engine::Debug::Log("[DragDemo] Showing how to drag over a word");
        p->gameObject()->SetActive(true);
    }
    // The first touch, a dialog or the board ending stops it.
    const DialogController* dialogs = DialogController::instance();
    if (engine::Input::anyPointerDown() || (dialogs && dialogs->IsDialogShowing()) ||
        c->level.ActiveBoardState != BoardState::BoardActive) {
        Stop();
        return;
    }
    // Asked anew on each frame; without a word the clock and the pointer stand still.
    const auto drag = BoardSolver::NextWord(*c);
    if (!drag) return;
    time_ += static_cast<float>(engine::Time::deltaTime());
    const float cycle = slideSeconds + restSeconds;
    // Time within the cycle as a share of the slide. With 1.2 s and 0.6 s, time 2.1 is 0.3 into
    // the second cycle, so t is 0.25; from 1.2 to 1.8 it is clamped to 1 and the pointer rests on
    // the end.
    const float t = std::clamp((time_ - cycle * static_cast<int>(time_ / cycle)) / slideSeconds, 0.0f, 1.0f);
    // Smoothstep: slow at both ends, so t 0.25 gives about 0.16 and 0.5 gives 0.5.
    const float eased = t * t * (3 - 2 * t);
    p->SetCanvasPosition(
        {drag->from.x + (drag->to.x - drag->from.x) * eased, drag->from.y + (drag->to.y - drag->from.y) * eased});
}

}  // namespace lexigrid
