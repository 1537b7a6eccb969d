// The board writers as they were first written, through a JSON document and string streams: the
// byte-for-byte oracle for the buffer writers (a board's JSON is a stored format).
#include "ReferenceBoardWriter.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/base/TextEncoding.h"

namespace lexigrid::reference {

namespace {

std::string Utf8(const std::u16string& s) { return engine::Utf16ToUtf8(s); }

// Sorts a copy by UTF-16 code unit. Only the text output uses this; the JSON keeps the board's own
// order.
std::vector<std::u16string> SortedWords(const Board& board) {
    auto words = board.usedWords;
    std::sort(words.begin(), words.end());
    return words;
}

// A title in the options wins, even an empty one, while an empty theme name counts as no title.
std::optional<std::u16string> Title(const Board& board, const BoardWriteOptions& options) {
    if (options.title) return options.title;
    if (board.themeName && !board.themeName->empty()) return board.themeName;
    return std::nullopt;
}

// Cells covered by a placement, for the text solution.
std::vector<std::vector<bool>> Covered(const Board& board) {
    // Takes each row's real length instead of the declared size, so uneven rows are handled too.
    std::vector<std::vector<bool>> covered(board.boardCharacters.size());
    for (size_t r = 0; r < covered.size(); ++r) covered[r].assign(board.boardCharacters[r].size(), false);
    for (const auto& p : board.wordPlacements) {
        if (!p) continue;
        for (size_t k = 0; k < p->word.size(); ++k) {
            const int32_t r = p->startingPosition.row + static_cast<int32_t>(k) * p->verticalDirection;
            const int32_t c = p->startingPosition.col + static_cast<int32_t>(k) * p->horizontalDirection;
            // The row is checked before covered[r] is touched. Cells off the grid are skipped one
            // by one, so a word that sticks out still marks its inner cells.
            if (r >= 0 && c >= 0 && static_cast<size_t>(r) < covered.size() &&
                static_cast<size_t>(c) < covered[r].size())
                covered[r][c] = true;
        }
    }
    return covered;
}

}  // namespace

// Adds the final newline to JSON here, so WriteJson itself returns the bare document. Both other
// formats end up as text.
std::string Write(const Board& board, const BoardWriteOptions& options) {
    switch (options.format) {
        case BoardFormat::Json:
            return WriteJson(board) + "\n";
        case BoardFormat::Svg:  // not kept: the printed page has been laid out anew since
        case BoardFormat::Text:
            break;
    }
    return WriteText(board, options);
}

// Since the first writers: text shows control characters as \u00XX instead of sending them to a terminal.
std::string Shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The cast matters where char is signed: bytes of multi-byte UTF-8 letters would be
        // negative and count as control characters. As it is, they pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string WriteText(const Board& board, const BoardWriteOptions& options) {
    std::ostringstream out;
    if (auto title = Title(board, options)) out << Shown(Utf8(*title)) << "\n\n";
    // Prints the grid in capitals with a space between cells. Without a mask every letter shows;
    // with one, uncovered cells become dots, so "abc" with only the middle covered gives ". B .".
    auto grid = [&](const std::vector<std::vector<bool>>* onlyCovered) {
        for (size_t r = 0; r < board.boardCharacters.size(); ++r) {
            const auto& row = board.boardCharacters[r];
            std::u16string line;
            for (size_t c = 0; c < row.size(); ++c) {
                if (c) line.push_back(u' ');
                line.push_back(onlyCovered && !(*onlyCovered)[r][c] ? u'.' : engine::ToUpper(row[c]));
            }
            // The newline is added outside Shown, which would otherwise escape it.
            out << Shown(Utf8(line)) << "\n";
        }
    };
    grid(nullptr);
    const auto words = SortedWords(board);
    out << "\nWords (" << words.size() << "):";
    // Gives "Words (2): CAT, DOG", and just "Words (0):" for an empty list. Sorting happens before
    // the change to capitals.
    for (size_t i = 0; i < words.size(); ++i) out << (i ? ", " : " ") << Shown(Utf8(engine::ToUpper(words[i])));
    out << "\n";
    if (options.solution) {
        out << "\nSolution:\n";
        const auto covered = Covered(board);
        grid(&covered);
    }
    return out.str();
}

std::string WriteJson(const Board& board) {
    // The ordered type writes keys as they were inserted, so the order of the assignments below is
    // part of the format.
    nlohmann::ordered_json json;
    json["rowSize"] = board.rowSize;
    json["columnSize"] = board.columnSize;
    // Set up as an array first, so a board without words writes [] instead of null. The other
    // lists do the same.
    json["usedWords"] = nlohmann::ordered_json::array();
    for (const auto& w : board.usedWords) json["usedWords"].push_back(Utf8(w));
    json["boardCharacters"] = nlohmann::ordered_json::array();
    for (const auto& row : board.boardCharacters) {
        auto cells = nlohmann::ordered_json::array();
        // Cells are written as numbers, 97 for "a", not as text.
        for (char16_t c : row) cells.push_back(static_cast<int>(c));
        json["boardCharacters"].push_back(std::move(cells));
    }
    json["wordPlacements"] = nlohmann::ordered_json::array();
    for (const auto& p : board.wordPlacements) {
        if (!p) continue;
        nlohmann::ordered_json placement;
        placement["word"] = Utf8(p->word);
        placement["startingPosition"] =
            std::to_string(p->startingPosition.row) + "-" + std::to_string(p->startingPosition.col);
        placement["verticalDirection"] = p->verticalDirection;
        placement["horizontalDirection"] = p->horizontalDirection;
        json["wordPlacements"].push_back(std::move(placement));
    }
    // The key is left out altogether when there is no theme name or it is empty.
    if (board.themeName && !board.themeName->empty()) json["themeName"] = Utf8(*board.themeName);
    // The -1 puts everything on one line, and false keeps non-ASCII letters as UTF-8 instead of
    // escapes. Invalid UTF-8 is replaced; the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lexigrid::reference
