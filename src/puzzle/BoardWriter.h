#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/Board.h"

namespace lexigrid {

enum class BoardFormat { Text, Json, Svg };

std::optional<BoardFormat> ParseBoardFormat(std::string_view name);

struct BoardWriteOptions {
    BoardFormat format = BoardFormat::Text;
    bool solution = false;                // text: a second grid of the hidden words; svg: their bars
    std::optional<std::u16string> title;  // replaces the board's theme as the heading
};

// Puzzles for people and other programs: plain text, one JSON object per board (the layout the
// level save file uses for its board) and a printable SVG page. Each writer appends its bytes to
// an output buffer the caller owns and flushes where it likes, so one buffer serves many boards.
class BoardWriter {
public:
    // The page of `options.format`; JSON ends with a newline.
    static void Write(const Board& board, const BoardWriteOptions& options, std::string& out);
    static std::string Write(const Board& board, const BoardWriteOptions& options = {});

    // Grid in upper case, letters separated by spaces, then the word list.
    static void WriteText(const Board& board, const BoardWriteOptions& options, std::string& out);
    static std::string WriteText(const Board& board, const BoardWriteOptions& options = {});
    // One line: rowSize, columnSize, usedWords, boardCharacters (code units), wordPlacements with
    // "row-col" starting positions; themeName last, only when the board has one.
    static void WriteJson(const Board& board, std::string& out);
    static std::string WriteJson(const Board& board);
    // An A4 portrait page in millimetres: heading, grid, word list, optionally the solution bars.
    static void WriteSvg(const Board& board, const BoardWriteOptions& options, std::string& out);
    static std::string WriteSvg(const Board& board, const BoardWriteOptions& options = {});
};

}  // namespace lexigrid
