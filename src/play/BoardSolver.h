#pragma once
#include <optional>
#include <string>

#include "engine/base/Vector.h"
#include "puzzle/Position.h"

namespace lexigrid {

class LexigridController;

// Where the next word to find lies on screen: what a player (or a test, or the headless autoplay)
// drags from and to. Sequential levels: the word the list shows; others: the first unfound word.
class BoardSolver {
public:
    struct Drag {
        std::u16string word;
        Position first, last;
        engine::Vector2 from, to;  // canvas units: the centres of the first and last cells
    };
    static std::optional<Drag> NextWord(const LexigridController& controller);
    // Canvas centre of a cell of the grid on screen.
    static std::optional<engine::Vector2> CellCentre(const LexigridController& controller, Position cell);
};

}  // namespace lexigrid
