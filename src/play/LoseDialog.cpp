/*
 * Fills the dialog for a level that ran out of time and passes its next button on. The base start
 * runs first, then the texts are set, with an empty word list when no controller is running.
 */
#include "play/LoseDialog.h"

#include "play/DialogLayout.h"
#include "play/LexigridController.h"

namespace lexigrid {

void LoseDialog::Bind(DialogParts& parts) {
    ResultDialog::Bind(parts);
    parts.OnClick("NextClick", [this] { NextClick(); });
}

void LoseDialog::Start() {
    ResultDialog::Start();
    LexigridController* controller = LexigridController::Current();
    // Joined without a blank, as the lose dialog always showed them.
    SetText(foundWordsText, controller ? FoundWordsJoined(*controller, ",") : "");
    SetText(levelCompleteText, "Times Up!");
}

void LoseDialog::NextClick() {
    // A click that arrives while the dialog is not showing is dropped, so the controller hears
    // nothing of it.
    if (!isShowing) return;
    Close();
    if (LexigridController* controller = LexigridController::Current()) controller->OnLoseDialogNextButtonClick();
}

}  // namespace lexigrid
