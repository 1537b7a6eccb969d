#pragma once
#include <cstdint>
#include <string>

#include "puzzle/Position.h"

namespace lexigrid {

// One hidden word. Its span is startingPosition + k * (verticalDirection, horizontalDirection) for
// k in [0, word length); the word may read either way along that span.
struct WordPlacement {
    std::u16string word;
    Position startingPosition;
    int32_t verticalDirection = 0;    // row step: -1, 0, +1
    int32_t horizontalDirection = 0;  // column step: -1, 0, +1

    WordPlacement() = default;
    WordPlacement(std::u16string word, Position startingPosition, int32_t verticalDirection,
                  int32_t horizontalDirection)
        : word(std::move(word)),
          startingPosition(startingPosition),
          verticalDirection(verticalDirection),
          horizontalDirection(horizontalDirection) {}

    // The k-th cell of the span (k may lie past either end: callers check a span against a grid).
    Position CellAt(int32_t k) const {
        return {startingPosition.row + k * verticalDirection, startingPosition.col + k * horizontalDirection};
    }
    // The cell of the word's last letter.
    Position EndCell() const { return CellAt(static_cast<int32_t>(word.size()) - 1); }
};

}  // namespace lexigrid
