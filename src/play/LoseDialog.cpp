/*
 * Fills the dialog shown when time runs out with the words found so far, and hands a next click to
 * the game controller once it has closed itself.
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
    LexigridController* owner = controller.get();
    // Joined without a blank, as the lose dialog always showed them.
    SetText(foundWordsText, owner ? FoundWordsJoined(*owner, ",") : "");
    SetText(levelCompleteText, "Times Up!");
}

void LoseDialog::NextClick() {
    // A click that arrives while the dialog is not showing is dropped.
    if (!isShowing) return;
    Close();
    if (LexigridController* owner = controller.get()) owner->OnLoseDialogNextButtonClick();
}

}  // namespace lexigrid
