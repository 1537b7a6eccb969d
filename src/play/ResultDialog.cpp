/*
 * Fetches the widgets the result dialogs share and turns the found words into one line of text.
 * Start passes on the animator that Bind looked up, so Bind has to come first.
 */
#include "play/ResultDialog.h"

#include "engine/animation/Animator.h"
#include "engine/base/TextEncoding.h"
#include "engine/ui/Text.h"
#include "play/DialogLayout.h"
#include "play/LexigridController.h"

namespace lexigrid {

void ResultDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    titleAnim = parts.AnimatorOf("titleAnim");
    foundWordsText = parts.TextOf("foundWordsText");
    levelCompleteText = parts.TextOf("levelCompleteText");
}

void ResultDialog::Start() {
    Dialog::Start();
    ShowTitleSoon(titleAnim);
}

std::string ResultDialog::FoundWordsJoined(const LexigridController& controller, const std::string& separator) {
    std::string joined;
    for (const std::u16string& word : controller.level.FoundWords.inOrder()) {
        // The separator goes in front of each word after the first: with ", " two words read "CAT,
        // DOG", and no words give an empty string.
        if (!joined.empty()) joined += separator;
        joined += engine::Utf16ToUtf8(engine::ToUpper(word));  // as the word list shows them
    }
    return joined;
}

void ResultDialog::SetText(const engine::ObjectRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

}  // namespace lexigrid
