#pragma once
#include <cstdio>
#include <string_view>

#include "puzzle/Board.h"

namespace lexigrid {

// The members of a board's JSON layout, in their order, written once for every text that holds a board
// (the save file, the daily challenge's text, generate's JSON lines). A writer offers Int, Words,
// CodeRows, Text, Raw, BeginArray/EndArray and BeginObject/EndObject, each member under its key.
template <class Writer>
void WriteBoardLayout(const Board& board, Writer& writer) {
    writer.Int("rowSize", board.rowSize);
    writer.Int("columnSize", board.columnSize);
    writer.Words("usedWords", board.usedWords);
    writer.CodeRows("boardCharacters", board.boardCharacters);
    writer.BeginArray("wordPlacements");
    for (const auto& p : board.wordPlacements) {
        if (!p) continue;
        writer.BeginObject(nullptr);
        writer.Text("word", p->word);
        // "row-col", quoted.
        char cell[32];
        const int length =
            std::snprintf(cell, sizeof cell, "\"%d-%d\"", p->startingPosition.row, p->startingPosition.col);
        writer.Raw("startingPosition", std::string_view(cell, static_cast<size_t>(length)));
        writer.Int("verticalDirection", p->verticalDirection);
        writer.Int("horizontalDirection", p->horizontalDirection);
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace lexigrid
