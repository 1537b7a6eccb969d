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

std::vector<std::u16string> SortedWords(const Board& board) {
    auto words = board.usedWords;
    std::sort(words.begin(), words.end());
    return words;
}

std::optional<std::u16string> Title(const Board& board, const BoardWriteOptions& options) {
    if (options.title) return options.title;
    if (board.themeName && !board.themeName->empty()) return board.themeName;
    return std::nullopt;
}

// Cells covered by a placement, for the text solution.
std::vector<std::vector<bool>> Covered(const Board& board) {
    std::vector<std::vector<bool>> covered(board.boardCharacters.size());
    for (size_t r = 0; r < covered.size(); ++r) covered[r].assign(board.boardCharacters[r].size(), false);
    for (const auto& p : board.wordPlacements) {
        if (!p) continue;
        for (size_t k = 0; k < p->word.size(); ++k) {
            const int32_t r = p->startingPosition.row + static_cast<int32_t>(k) * p->verticalDirection;
            const int32_t c = p->startingPosition.col + static_cast<int32_t>(k) * p->horizontalDirection;
            if (r >= 0 && c >= 0 && static_cast<size_t>(r) < covered.size() &&
                static_cast<size_t>(c) < covered[r].size())
                covered[r][c] = true;
        }
    }
    return covered;
}

std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Since the first writers: XML cannot hold control characters, so they show as U+FFFD.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') out += "\xEF\xBF\xBD";
                else out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string Write(const Board& board, const BoardWriteOptions& options) {
    switch (options.format) {
        case BoardFormat::Json:
            return WriteJson(board) + "\n";
        case BoardFormat::Svg:
            return WriteSvg(board, options);
        case BoardFormat::Text:
            break;
    }
    return WriteText(board, options);
}

// Since the first writers: text shows control characters as \u00XX instead of sending them to a terminal.
std::string Shown(const std::string& s) {
    std::string out;
    for (char c : s) {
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
    auto grid = [&](const std::vector<std::vector<bool>>* onlyCovered) {
        for (size_t r = 0; r < board.boardCharacters.size(); ++r) {
            const auto& row = board.boardCharacters[r];
            std::u16string line;
            for (size_t c = 0; c < row.size(); ++c) {
                if (c) line.push_back(u' ');
                line.push_back(onlyCovered && !(*onlyCovered)[r][c] ? u'.' : engine::ToUpper(row[c]));
            }
            out << Shown(Utf8(line)) << "\n";
        }
    };
    grid(nullptr);
    const auto words = SortedWords(board);
    out << "\nWords (" << words.size() << "):";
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
    nlohmann::ordered_json json;
    json["rowSize"] = board.rowSize;
    json["columnSize"] = board.columnSize;
    json["usedWords"] = nlohmann::ordered_json::array();
    for (const auto& w : board.usedWords) json["usedWords"].push_back(Utf8(w));
    json["boardCharacters"] = nlohmann::ordered_json::array();
    for (const auto& row : board.boardCharacters) {
        auto cells = nlohmann::ordered_json::array();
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
    if (board.themeName && !board.themeName->empty()) json["themeName"] = Utf8(*board.themeName);
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string WriteSvg(const Board& board, const BoardWriteOptions& options) {
    constexpr double kWidth = 210, kHeight = 297, kMargin = 15;
    const auto title = Title(board, options);
    const double top = kMargin + 14;
    const int32_t rows = std::max(board.rowSize, 1), cols = std::max(board.columnSize, 1);
    const double cell = std::min((kWidth - 2 * kMargin) / cols, 170.0 / rows);
    const double gridWidth = cell * cols, gridHeight = cell * rows;
    const double left = (kWidth - gridWidth) / 2;
    auto center = [&](int32_t r, int32_t c) { return std::make_pair(left + (c + 0.5) * cell, top + (r + 0.5) * cell); };

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\">\n"
        << "<rect width=\"210\" height=\"297\" fill=\"#ffffff\"/>\n"
        << "<text x=\"105\" y=\"" << Num(kMargin + 6) << "\" font-family=\"sans-serif\" font-size=\"9\" "
        << "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222222\">"
        << XmlEscape(title ? Utf8(*title) : std::string("Lexigrid")) << "</text>\n"
        << "<rect x=\"" << Num(left) << "\" y=\"" << Num(top) << "\" width=\"" << Num(gridWidth) << "\" height=\""
        << Num(gridHeight) << "\" rx=\"2\" fill=\"none\" stroke=\"#444444\" stroke-width=\"0.4\"/>\n";

    if (options.solution) {
        static const char* kColors[] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                        "#42d4f4", "#f032e6", "#bfef45", "#469990", "#9a6324"};
        out << "<g stroke-linecap=\"round\" stroke-opacity=\"0.35\" stroke-width=\"" << Num(cell * 0.75) << "\">\n";
        size_t i = 0;
        for (const auto& p : board.wordPlacements) {
            if (!p || p->word.empty()) continue;
            const auto last = static_cast<int32_t>(p->word.size()) - 1;
            const auto [x1, y1] = center(p->startingPosition.row, p->startingPosition.col);
            const auto [x2, y2] = center(p->startingPosition.row + last * p->verticalDirection,
                                         p->startingPosition.col + last * p->horizontalDirection);
            out << "<line x1=\"" << Num(x1) << "\" y1=\"" << Num(y1) << "\" x2=\"" << Num(x2) << "\" y2=\"" << Num(y2)
                << "\" stroke=\"" << kColors[i++ % 10] << "\"/>\n";
        }
        out << "</g>\n";
    }

    out << "<g font-family=\"monospace\" font-size=\"" << Num(cell * 0.6)
        << "\" text-anchor=\"middle\" fill=\"#111111\">\n";
    for (int32_t r = 0; r < board.rowSize; ++r) {
        for (int32_t c = 0; c < board.columnSize; ++c) {
            const auto [x, y] = center(r, c);
            out << "<text x=\"" << Num(x) << "\" y=\"" << Num(y + cell * 0.21) << "\">"
                << XmlEscape(Utf8(std::u16string(1, engine::ToUpper(board.At(r, c))))) << "</text>\n";
        }
    }
    out << "</g>\n";

    // Word list in three columns under the grid.
    const auto words = SortedWords(board);
    const double listTop = top + gridHeight + 12;
    const size_t perColumn = (words.size() + 2) / 3;
    const double lineHeight =
        std::min(6.0, (kHeight - kMargin - listTop) / static_cast<double>(std::max<size_t>(perColumn, 1)));
    out << "<g font-family=\"sans-serif\" font-size=\"" << Num(std::min(4.5, lineHeight * 0.8))
        << "\" fill=\"#222222\">\n";
    for (size_t i = 0; i < words.size(); ++i) {
        const double x =
            kMargin + 10 + static_cast<double>(i / std::max<size_t>(perColumn, 1)) * ((kWidth - 2 * kMargin) / 3);
        const double y = listTop + static_cast<double>(i % std::max<size_t>(perColumn, 1)) * lineHeight;
        out << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\">" << XmlEscape(Utf8(engine::ToUpper(words[i])))
            << "</text>\n";
    }
    out << "</g>\n</svg>\n";
    return out.str();
}

}  // namespace lexigrid::reference
