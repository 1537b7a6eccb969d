/*
 * Writes, scales and colours the letter of one grid cell; without a text object the setters do
 * nothing and reading gives an empty string.
 */
#include "play/CharacterGridItem.h"

#include "engine/ui/RectTransform.h"
#include "play/LexigridController.h"

namespace lexigrid {

void CharacterGridItem::SetUp(const std::string& text, engine::Vector2 scaledLetterOffset, float scale) {
    engine::Text* t = characterText.get();
    if (!t) return;
    t->SetText(text);
    engine::RectTransform* rt = t->rectTransform();
    rt->SetLocalScale({scale, scale, 1});
    rt->SetAnchoredPosition(scaledLetterOffset);
    // The colour is set once from the current mode, so a later mode switch needs another
    // ThemeUpdated() call.
    ThemeUpdated();
}

void CharacterGridItem::ThemeUpdated() {
    engine::Text* t = characterText.get();
    if (!t) return;
    LexigridController* controller = LexigridController::Current();
    // With no controller the letter falls back to light mode's black.
    bool dark = controller && controller->DarkMode;
    t->SetColor(dark ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1));
}

std::string CharacterGridItem::GetText() const { return characterText ? characterText->text() : std::string(); }

}  // namespace lexigrid
