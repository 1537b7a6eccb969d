/*
 * Sizes a blank grid and duplicates boards, so a copy's letters can change without altering the
 * source.
 */
#include "puzzle/Board.h"

namespace lexigrid {

// Negative sizes are clamped for the grid only: cast to size_t, -1 would request a huge
// allocation.
Board::Board(int32_t rowSize, int32_t columnSize)
    : rowSize(rowSize),
      columnSize(columnSize),
      boardCharacters(static_cast<size_t>(rowSize > 0 ? rowSize : 0),
                      std::vector<char16_t>(static_cast<size_t>(columnSize > 0 ? columnSize : 0), BlankChar)) {}

std::shared_ptr<Board> Board::Copy() const {
    auto copy = std::make_shared<Board>();
    copy->rowSize = rowSize;
    copy->columnSize = columnSize;
    copy->usedWords = usedWords;
    copy->boardCharacters = boardCharacters;
    copy->wordPlacements = wordPlacements;
    return copy;
}

}  // namespace lexigrid
