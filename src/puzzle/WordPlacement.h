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
};

}  // namespace lexigrid
