#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/WordPlacement.h"

namespace lexigrid {

// The blank cell. Generators start from an all-blank grid and leave none behind.
inline constexpr char16_t BlankChar = u' ';

// A generated puzzle. Boards are handed around as shared_ptr<Board>: the board the controller
// holds is the very object the generator filled. Placements are shared between a board and its
// copies, so they are held by shared_ptr too.
struct Board {
    int32_t rowSize = 0;
    int32_t columnSize = 0;
    std::vector<std::u16string> usedWords;                       // in placement order
    std::vector<std::vector<char16_t>> boardCharacters;          // rowSize rows of columnSize cells
    std::vector<std::shared_ptr<WordPlacement>> wordPlacements;  // one per used word
    std::optional<std::u16string> themeName;                     // none for untitled boards

    Board() = default;
    // rowSize rows of columnSize blank cells.
    Board(int32_t rowSize, int32_t columnSize);

    // New lists with the same words, letters and placement objects; the theme is not carried over.
    std::shared_ptr<Board> Copy() const;

    char16_t At(int32_t row, int32_t col) const { return boardCharacters[row][col]; }
    bool Contains(int32_t row, int32_t col) const { return row >= 0 && row < rowSize && col >= 0 && col < columnSize; }
};

}  // namespace lexigrid
