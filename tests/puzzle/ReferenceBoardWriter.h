/*
 * Declares functions that turn a board into a string, as text, JSON or SVG; the JSON one takes no
 * options.
 */
#pragma once
#include <string>

#include "puzzle/BoardWriter.h"

namespace lexigrid::reference {

std::string Write(const Board& board, const BoardWriteOptions& options);
std::string WriteText(const Board& board, const BoardWriteOptions& options);
std::string WriteJson(const Board& board);
std::string WriteSvg(const Board& board, const BoardWriteOptions& options);

}  // namespace lexigrid::reference
