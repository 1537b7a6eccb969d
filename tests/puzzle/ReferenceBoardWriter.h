#pragma once
#include <string>

#include "puzzle/BoardWriter.h"

namespace lexigrid::reference {

std::string Write(const Board& board, const BoardWriteOptions& options);
std::string WriteText(const Board& board, const BoardWriteOptions& options);
std::string WriteJson(const Board& board);

}  // namespace lexigrid::reference
