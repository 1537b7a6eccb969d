/*
 * Decides once per frame whether to queue input: a dialog on screen comes first, and only without
 * one is the next word dragged.
 */
#include "app/Autoplay.h"

#include "engine/input/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/BoardSolver.h"
#include "play/DialogController.h"
#include "play/LexigridController.h"

namespace lexigrid {

void Autoplay::BeforeFrame() {
    // The countdown stands still while more than one frame is pending. A wait of 12 means eleven
    // calls return and the twelfth acts.
    if (platform_.pendingFrames() > 1 || --wait_ > 0) return;
    wait_ = 12;  // a short pause between moves, as a person makes
    DialogController* dialogs = DialogController::instance();
    if (Dialog* d = dialogs ? dialogs->current.get() : nullptr) {
        // A person reads the dialog before going on.
        if (!d->IsIdle() || seen_ != d) {
            seen_ = d;
            wait_ = 120;
            return;
        }
        if (auto* button = d->gameObject()->GetComponentInChildren<engine::Button>()) {
            // The button's centre is right only after layout has run.
            engine::Canvas::UpdateAllLayouts();
            auto* rt = button->GetComponent<engine::RectTransform>();
            engine::Vector2 p = rt->LocalToCanvas().TransformPoint(rt->rect().center());
            platform_.PointerDown(p);
            platform_.NextFrame();
            platform_.PointerUp(p);
            platform_.NextFrame();
        }
        return;
    }
    LexigridController* c = LexigridController::Current();
    if (!c) return;
    if (auto drag = BoardSolver::NextWord(*c)) platform_.Drag(drag->from, drag->to, 6);
}

}  // namespace lexigrid
