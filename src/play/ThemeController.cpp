/*
 * Picks one side of every colour pair from the controller's dark mode flag and pushes it to the
 * background, panels, labels, letters and word list. It keeps no state of its own about the mode,
 * so callers set the flag first and then call UpdateTheme again.
 */
#include "play/ThemeController.h"

#include "engine/ui/Canvas.h"
#include "play/CharacterGrid.h"
#include "play/LexigridController.h"
#include "play/WordList.h"

namespace lexigrid {

void ThemeController::UpdateTheme() {
    LexigridController* c = LexigridController::Current();
    // Without a controller the light colours are used.
    bool dark = c && c->DarkMode;
    if (auto* bg = gameplayBG.get()) bg->SetColor(dark ? darkMode : lightMode);
    engine::Canvas::SetBackgroundColor(dark ? darkMode : lightMode);
    if (auto* bank = wordBankBG.get()) bank->SetColor(dark ? darkModeAccent : lightModeAccent);
    for (const auto& i : themedImages)
        if (auto* image = i.image.get()) image->SetColor(dark ? i.dark : i.light);
    for (const auto& t : themedTexts)
        if (auto* text = t.text.get()) text->SetColor(dark ? t.dark : t.light);
    if (auto* grid = boardCharacterColor.get()) {
        // The new colour must be in place before the grid is told to recolour its letters.
        grid->letterColor = dark ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1);
        grid->updateCharacterColor();
    }
    if (auto* list = wordList.get()) list->updateItemBGColors();
}

}  // namespace lexigrid
