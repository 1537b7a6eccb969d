/*
 * Finds the next word to drag on the active board and turns its first and last cells into canvas
 * points. NextWord picks the word from the level's state, looks up its placement and asks
 * CellCentre for both ends. A step that finds nothing ends in an empty result, so a returned Drag
 * has both points filled in.
 */
#include "play/BoardSolver.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "play/CharacterGrid.h"
#include "play/CharacterGridItem.h"
#include "play/LexigridController.h"

namespace lexigrid {

std::optional<engine::Vector2> BoardSolver::CellCentre(const LexigridController& controller, Position cell) {
    CharacterGrid* grid = controller.characterGrid.get();
    CharacterGridItem* item = grid ? grid->ItemAt(cell.row, cell.col) : nullptr;
    if (!item) return std::nullopt;
    // Layouts are brought up to date before the position is read, so pending layout changes are
    // counted in.
    engine::Canvas::UpdateAllLayouts();
    return item->GetComponent<engine::RectTransform>()->CanvasPosition();
}

std::optional<BoardSolver::Drag> BoardSolver::NextWord(const LexigridController& c) {
    if (!c.level.ActiveBoard || c.level.ActiveBoardState != BoardState::BoardActive) return std::nullopt;
    const auto& words = c.level.ActiveBoard->usedWords;
    std::optional<std::u16string> next;
    if (c.IsSequentialMode()) {
        // With three words, indexes 0 to 2 name one and 3 yields no word.
        if (c.level.ActiveSeqIndex >= 0 && c.level.ActiveSeqIndex < static_cast<int32_t>(words.size()))
            next = words[static_cast<size_t>(c.level.ActiveSeqIndex)];
    } else {
        for (const auto& w : words)
            if (!c.level.FoundWords.Contains(w)) {
                next = w;
                break;
            }
    }
    if (!next) return std::nullopt;
    for (const auto& p : c.level.ActiveBoard->wordPlacements) {
        if (!p || p->word != *next) continue;
        Drag d{*next, p->startingPosition, p->EndCell(), {}, {}};
        auto from = CellCentre(c, d.first), to = CellCentre(c, d.last);
        if (!from || !to) return std::nullopt;
        d.from = *from;
        d.to = *to;
        return d;
    }
    return std::nullopt;
}

}  // namespace lexigrid
