#pragma once
// Plain readings of the two generators: no caches, no indexes, every check recomputed the way the
// algorithms are written down. They draw from the generator exactly as the fast code does, so for
// the same seed both must produce the same board and leave the generator in the same state.
#include <memory>

#include "puzzle/AttemptBudget.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/Random.h"

namespace lexigrid::reference {

std::shared_ptr<Board> ClassicBoard(BoardConfig& config, Random& random, const AttemptBudget& budget);
// One word onto the board as it stands (its letters may be any).
void ClassicPlaceWordOnBoard(const BoardConfig& config, Random& random, Board& board, const std::u16string& word);
bool ClassicCheckForFilterWord(const BoardConfig& config, const Board& board, int32_t row, int32_t col);

std::shared_ptr<Board> LineScanBoard(const BoardConfig& config, bool maximizeCross, float straightPortion,
                                     Random& random, const AttemptBudget& budget);

}  // namespace lexigrid::reference
