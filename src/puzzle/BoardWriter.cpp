/*
 * Turns a finished board into plain text, one line of JSON or a printable A4 SVG page. Each writer
 * appends to the caller's string and never clears it, so several boards can go into one buffer;
 * the overloads that return a string wrap these. Text and SVG share the title choice, the sorted
 * word list and the upper-casing, and differ in the escape function they pass down. For SVG, the
 * heading is laid out first, because the height it takes decides how large the grid and word list
 * can be.
 */
#include "puzzle/BoardWriter.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/base/JsonTextWriter.h"
#include "engine/base/NumberText.h"
#include "engine/base/TextEncoding.h"
#include "puzzle/BoardLayout.h"

namespace lexigrid {

namespace {

void AppendInt(std::string& out, int64_t v) {
    // The longest int64_t has 20 characters with its sign, so to_chars cannot run out of room and
    // its error code needs no check.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out.append(buffer, end);
}

// Two decimals, trailing zeros and a bare point dropped: 12.50 -> 12.5, 3.00 -> 3.
void AppendNum(std::string& out, double v) {
    // The fixed two decimals guarantee a point in the text, which is what stops the zero
    // stripping: 100.00 loses two zeros, then the point, and stays 100.
    std::string text = engine::NumberText::Fixed(v, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    out += text;
}

// ASCII one unit at a time through `escape`, everything else as UTF-8 in runs (surrogate pairs
// never straddle an ASCII unit, so the runs encode exactly as the whole text would).
template <class Escape>
void AppendEscaped(std::string& out, std::u16string_view text, Escape escape) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < 0x80) {
            escape(out, static_cast<char>(text[i]));
            ++i;
            continue;
        }
        // Takes the whole run of non-ASCII units at once, so both halves of a surrogate pair reach
        // AppendUtf8 together; encoding unit by unit would split them.
        size_t j = i + 1;
        while (j < text.size() && text[j] >= 0x80) ++j;
        engine::AppendUtf8(out, text.substr(i, j - i));
        i = j;
    }
}

// Control characters are written as \u00XX: a terminal must show a theme or word, never obey it.
void AppendPlain(std::string& out, std::u16string_view text) {
    AppendEscaped(out, text, [](std::string& o, char c) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            o += "\\u00";
            o.push_back(kHex[(c >> 4) & 0xf]);
            o.push_back(kHex[c & 0xf]);
            return;
        }
        o.push_back(c);
    });
}

// A JSON string as the JSON library writes it: quotes, backslashes and control characters
// escaped (short forms where JSON has them), everything else as UTF-8.
void AppendXml(std::string& out, std::u16string_view text) {
    // Quotes and apostrophes are escaped along with the markup characters, so the result fits in
    // attribute values as well as in element text. Tab, line feed and carriage return pass
    // through, as XML allows them; other characters below 0x20 become U+FFFD, spelled out here as
    // its three UTF-8 bytes.
    AppendEscaped(out, text, [](std::string& o, char c) {
        switch (c) {
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '&':
                o += "&amp;";
                break;
            case '"':
                o += "&quot;";
                break;
            case '\'':
                o += "&apos;";
                break;
            default:
                // XML cannot hold control characters at all, not even as references.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') o += "\xEF\xBF\xBD";
                else o.push_back(c);
        }
    });
}

// The caller supplies scratch so that a loop over many words can reuse one buffer. Upper-casing
// maps one unit to one unit, so a word keeps its length, and the escaping in `append` runs last.
void AppendUpper(std::string& out, std::u16string_view text, std::u16string& scratch,
                 void (*append)(std::string&, std::u16string_view)) {
    scratch.assign(text);
    for (auto& c : scratch) c = engine::ToUpper(c);
    append(out, scratch);
}

// The used words in alphabetical order, by reference.
std::vector<const std::u16string*> SortedWords(const Board& board) {
    // The pointers lead into board.usedWords, so the board must outlive the result and must not
    // change meanwhile.
    std::vector<const std::u16string*> words;
    words.reserve(board.usedWords.size());
    for (const auto& w : board.usedWords) words.push_back(&w);
    // Compares UTF-16 code units of the words as stored, before any upper-casing: a capital sorts
    // ahead of every lower-case ASCII letter, and accented letters come after z.
    std::sort(words.begin(), words.end(), [](const auto* a, const auto* b) { return *a < *b; });
    return words;
}

// A title in the options wins over the theme name, even when it is empty, whereas an empty theme
// name counts as none. The pointer leads into the board or the options, so neither may go away
// while it is in use. On null, the text format leaves the heading out and SVG prints a default
// one.
const std::u16string* Title(const Board& board, const BoardWriteOptions& options) {
    if (options.title) return &*options.title;
    if (board.themeName && !board.themeName->empty()) return &*board.themeName;
    return nullptr;
}

// Cells covered by a placement, for the text solution: row r's cells start at offsets[r].
struct Coverage {
    std::vector<size_t> offsets;
    std::vector<uint8_t> covered;
    bool at(size_t r, size_t c) const { return covered[offsets[r] + c] != 0; }
};

Coverage Covered(const Board& board) {
    Coverage coverage;
    size_t total = 0;
    for (const auto& row : board.boardCharacters) {
        // The offset is the number of cells in the rows before, so rows may differ in length. With
        // rows of 5 and 5 the offsets are 0 and 5, and cell (1, 2) is entry 7.
        coverage.offsets.push_back(total);
        total += row.size();
    }
    coverage.covered.assign(total, 0);
    const auto rows = board.boardCharacters.size();
    for (const auto& p : board.wordPlacements) {
        if (!p) continue;
        for (size_t k = 0; k < p->word.size(); ++k) {
            const auto [r, c] = p->CellAt(static_cast<int32_t>(k));
            // Cells outside the grid are skipped, each row being checked against its own length,
            // so a placement that does not match the grid cannot write past the array. The sign
            // test has to come before the casts, which would turn -1 into a huge index.
            if (r >= 0 && c >= 0 && static_cast<size_t>(r) < rows &&
                static_cast<size_t>(c) < board.boardCharacters[static_cast<size_t>(r)].size())
                coverage.covered[coverage.offsets[static_cast<size_t>(r)] + static_cast<size_t>(c)] = 1;
        }
    }
    return coverage;
}

// One cell's letter, upper case. Cells stand apart (spaces or markup between them), so each one
// encodes as it would inside a line.
void AppendCell(std::string& out, char16_t letter, void (*append)(std::string&, std::u16string_view)) {
    const char16_t upper = engine::ToUpper(letter);
    append(out, std::u16string_view(&upper, 1));
}

}  // namespace

// The match is exact and case-sensitive; any other name, "JSON" included, gives nothing and leaves
// the decision to the caller.
std::optional<BoardFormat> ParseBoardFormat(std::string_view name) {
    if (name == "text") return BoardFormat::Text;
    if (name == "json") return BoardFormat::Json;
    if (name == "svg") return BoardFormat::Svg;
    return std::nullopt;
}

void BoardWriter::Write(const Board& board, const BoardWriteOptions& options, std::string& out) {
    switch (options.format) {
        case BoardFormat::Json:
            WriteJson(board, out);
            // The line end is added here and not in WriteJson, so boards written one after another
            // form one JSON value per line, while a direct WriteJson call returns the bare object.
            out.push_back('\n');
            return;
        case BoardFormat::Svg:
            WriteSvg(board, options, out);
            return;
        case BoardFormat::Text:
            break;
    }
    WriteText(board, options, out);
}

std::string BoardWriter::Write(const Board& board, const BoardWriteOptions& options) {
    std::string out;
    Write(board, options, out);
    return out;
}

void BoardWriter::WriteText(const Board& board, const BoardWriteOptions& options, std::string& out) {
    if (const auto* title = Title(board, options)) {
        AppendPlain(out, *title);
        out += "\n\n";
    }
    // One loop draws both grids: null prints every letter, and a coverage prints a dot wherever no
    // placed word runs, which keeps the columns of the two grids aligned.
    auto grid = [&](const Coverage* onlyCovered) {
        for (size_t r = 0; r < board.boardCharacters.size(); ++r) {
            const auto& row = board.boardCharacters[r];
            for (size_t c = 0; c < row.size(); ++c) {
                if (c) out.push_back(' ');
                if (onlyCovered && !onlyCovered->at(r, c)) out.push_back('.');
                else AppendCell(out, row[c], AppendPlain);
            }
            out.push_back('\n');
        }
    };
    grid(nullptr);
    const auto words = SortedWords(board);
    out += "\nWords (";
    AppendInt(out, static_cast<int64_t>(words.size()));
    out += "):";
    std::u16string scratch;
    for (size_t i = 0; i < words.size(); ++i) {
        out += i ? ", " : " ";
        AppendUpper(out, *words[i], scratch, AppendPlain);
    }
    out.push_back('\n');
    if (options.solution) {
        out += "\nSolution:\n";
        // Worked out only when a solution is wanted, as it walks every letter of every placement.
        const auto covered = Covered(board);
        grid(&covered);
    }
}

std::string BoardWriter::WriteText(const Board& board, const BoardWriteOptions& options) {
    std::string out;
    WriteText(board, options, out);
    return out;
}

void BoardWriter::WriteJson(const Board& board, std::string& out) {
    engine::JsonTextWriter writer(out, engine::JsonTextWriter::Strings::Standard);
    writer.BeginObject(nullptr);
    WriteBoardLayout(board, writer);
    // The theme name is added here because the shared layout does not include it. The key is left
    // out altogether when there is no name.
    if (board.themeName && !board.themeName->empty()) writer.Text("themeName", *board.themeName);
    writer.EndObject();
}

std::string BoardWriter::WriteJson(const Board& board) {
    std::string out;
    WriteJson(board, out);
    return out;
}

namespace {

// The printed page: A4 portrait in millimetres.
constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 15, kInner = kPageWidth - 2 * kMargin;
// Widths of sans-serif text per millimetre of font size, a little generous so estimates do not overflow.
constexpr double kCharWidth = 0.62, kCapitalWidth = 0.72;

// The heading at 9 mm, shrunk to fit one line down to 6.5 mm, else wrapped at 6.5 mm into at most
// three lines (the last one cut with an ellipsis).
struct Heading {
    double fontSize = 9;
    std::vector<std::u16string> lines;
};

Heading FitHeading(const std::u16string& text) {
    Heading h;
    // Counting at least one character keeps the size calculation below from dividing by zero on an
    // empty title, which then yields a single empty line.
    const double length = static_cast<double>(std::max<size_t>(text.size(), 1));
    if (length * kCharWidth * h.fontSize <= kInner) {
        h.lines.push_back(text);
        return h;
    }
    // The inner width is 180 mm, so up to 32 characters fit at 9 mm. A title of 40 gets 180 / (40
    // * 0.62), about 7.26 mm; from 45 characters on the result would drop below 6.5, and the text
    // is wrapped instead.
    h.fontSize = std::max(6.5, kInner / (length * kCharWidth));
    if (h.fontSize > 6.5) {
        h.lines.push_back(text);
        return h;
    }
    // 180 / (0.62 * 6.5) is 44.7, cut down to 44 characters a line.
    const auto perLine = static_cast<size_t>(kInner / (kCharWidth * h.fontSize));
    constexpr size_t kMaxLines = 3;
    size_t start = 0;
    while (start < text.size() && h.lines.size() < kMaxLines) {
        size_t end = std::min(text.size(), start + perLine);
        if (end < text.size()) {
            // The search includes position `end` itself, so a word that exactly fills the line is
            // kept whole. A space at or before `start` is refused, since it would give an empty
            // line and no progress; a word longer than the line is then cut at the limit.
            const size_t space = text.rfind(u' ', end);
            if (space != std::u16string::npos && space > start) end = space;
        }
        h.lines.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(u' ', end);
        if (start == std::u16string::npos) start = text.size();
    }
    if (start < text.size()) {
        auto& last = h.lines.back();
        // Makes room for the ellipsis, which counts as one character: a full line of 44 is cut to
        // 43 first, while a shorter one just gets it appended.
        if (last.size() + 1 > perLine) last.resize(perLine - 1);
        last += u"\u2026";
    }
    return h;
}

// Grid cells and the word list sized together so the pair fills the page's height: the largest cells
// for which the list, its letters at least half the grid's, still fits below the grid.
struct PageLayout {
    double cell = 0, listFont = 0, lineHeight = 0;
    size_t columns = 1, lines = 0;
};

PageLayout FitPage(int32_t rows, int32_t cols, size_t words, size_t longest, double available) {
    PageLayout best;
    // Starts with cells that span the full inner width and shrinks them by 0.25 mm until grid and
    // list fit. If no size fits, the last and smallest one tried is returned, so the caller gets a
    // layout that may run over the height.
    for (double cell = kInner / cols; cell > 0.5; cell -= 0.25) {
        PageLayout l;
        l.cell = cell;
        l.listFont = std::max(4.5, 0.3 * cell);  // the grid's letters are 0.6 cell
        l.lineHeight = l.listFont * 1.4;
        // The list is printed in capitals, hence the wider estimate; the extra 8 mm keeps
        // neighbouring columns apart. With 18 mm cells the list font is 5.4, so words of up to 8
        // letters need about 39.1 mm and four columns fit.
        const double columnWidth = static_cast<double>(longest) * kCapitalWidth * l.listFont + 8;
        l.columns = std::clamp<size_t>(static_cast<size_t>(kInner / columnWidth), 1, 4);
        // No more columns than words, so a short list is spread over the page width without empty
        // columns; an empty list still counts as one column, which avoids a division by zero on
        // the next line.
        l.columns = std::min(l.columns, std::max<size_t>(words, 1));
        // Rounds up: 10 words in 4 columns need 3 lines.
        l.lines = (words + l.columns - 1) / l.columns;
        best = l;
        if (rows * cell + 10 + static_cast<double>(l.lines) * l.lineHeight <= available) break;
    }
    return best;
}

}  // namespace

void BoardWriter::WriteSvg(const Board& board, const BoardWriteOptions& options, std::string& out) {
    const auto* title = Title(board, options);
    // At least 1 each, because FitPage divides the page width by the column count.
    const int32_t rows = std::max(board.rowSize, 1), cols = std::max(board.columnSize, 1);
    auto attribute = [&](const char* name, double v) {
        out += name;
        out += "=\"";
        AppendNum(out, v);
        out.push_back('"');
    };

    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\">\n"
        "<rect width=\"210\" height=\"297\" fill=\"#ffffff\"/>\n";

    const Heading heading = FitHeading(title ? *title : std::u16string(u"Lexigrid"));
    double y = kMargin;
    for (const auto& line : heading.lines) {
        // SVG places text by its baseline, so the first line goes down 0.8 of the font size to
        // keep its capitals below the margin, and later lines advance by 1.2. The exact comparison
        // holds only for the first line, since y starts as kMargin itself and then grows.
        y += heading.fontSize * (y == kMargin ? 0.8 : 1.2);
        out += "<text x=\"105\" ";
        attribute("y", y);
        out += " font-family=\"sans-serif\" ";
        attribute("font-size", heading.fontSize);
        out += " font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222222\">";
        AppendXml(out, line);
        out += "</text>\n";
    }
    // The answer page says what it is.
    if (options.solution) {
        y += 7.5;
        out += "<text x=\"105\" ";
        attribute("y", y);
        out += " font-family=\"sans-serif\" font-size=\"6\" text-anchor=\"middle\" fill=\"#444444\">Solution</text>\n";
    }
    // The heading has to be complete by here, as everything below is measured from this line. One
    // 9 mm line puts y at 22.2 and top at 28.2, or at 35.7 with the solution label.
    const double top = y + 6;

    const auto words = SortedWords(board);
    size_t longest = 1;
    for (const auto* w : words) longest = std::max(longest, w->size());
    const PageLayout page = FitPage(rows, cols, words.size(), longest, kPageHeight - kMargin - top);
    const double cell = page.cell;
    const double gridWidth = cell * cols, gridHeight = cell * rows;
    const double left = (kPageWidth - gridWidth) / 2;
    // Half a cell is added to reach the middle: with ten 18 mm columns, left is 15 and column 0 is
    // centred at 24.
    auto centerX = [&](int32_t c) { return left + (c + 0.5) * cell; };
    auto centerY = [&](int32_t r) { return top + (r + 0.5) * cell; };

    out += "<rect ";
    attribute("x", left);
    // From the second attribute on, the names passed in start with a space, which is what
    // separates them in the tag.
    attribute(" y", top);
    attribute(" width", gridWidth);
    attribute(" height", gridHeight);
    out += " rx=\"2\" fill=\"none\" stroke=\"#444444\" stroke-width=\"0.4\"/>\n";

    if (options.solution) {
        static const char* kColors[] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                        "#42d4f4", "#f032e6", "#bfef45", "#469990", "#9a6324"};
        // The strokes come before the letters because SVG paints in document order, so the letters
        // stay on top. At 0.75 of a cell a stroke along a row or column stays within its own
        // cells.
        out += "<g stroke-linecap=\"round\" stroke-opacity=\"0.35\" ";
        attribute("stroke-width", cell * 0.75);
        out += ">\n";
        size_t i = 0;
        for (const auto& p : board.wordPlacements) {
            if (!p || p->word.empty()) continue;
            const Position end = p->EndCell();
            out += "<line ";
            attribute("x1", centerX(p->startingPosition.col));
            attribute(" y1", centerY(p->startingPosition.row));
            attribute(" x2", centerX(end.col));
            attribute(" y2", centerY(end.row));
            out += " stroke=\"";
            // The counter moves only for words that are drawn, so skipped placements use up no
            // colour; the eleventh line starts again with the first.
            out += kColors[i++ % 10];
            out += "\"/>\n";
        }
        out += "</g>\n";
    }

    out += "<g font-family=\"monospace\" ";
    attribute("font-size", cell * 0.6);
    out += " text-anchor=\"middle\" fill=\"#111111\">\n";
    for (int32_t r = 0; r < board.rowSize; ++r) {
        for (int32_t c = 0; c < board.columnSize; ++c) {
            out += "<text ";
            attribute("x", centerX(c));
            // The baseline sits 0.21 of a cell below the middle, about a third of the 0.6 cell
            // font size, so that a capital looks vertically centred.
            attribute(" y", centerY(r) + cell * 0.21);
            out.push_back('>');
            AppendCell(out, board.At(r, c), AppendXml);
            out += "</text>\n";
        }
    }
    out += "</g>\n";

    // The word list under the grid, column by column, each column centred in its share of the width.
    const double listTop = top + gridHeight + 10 + page.listFont * 0.8;
    const double columnWidth = kInner / static_cast<double>(page.columns);
    out += "<g font-family=\"sans-serif\" ";
    attribute("font-size", page.listFont);
    out += " text-anchor=\"middle\" fill=\"#222222\">\n";
    std::u16string scratch;
    for (size_t i = 0; i < words.size(); ++i) {
        out += "<text ";
        // Dividing by the line count gives the column and the remainder gives the row. With 3
        // lines and 4 columns of 45 mm, word 7 goes to column 2, row 1, at x = 15 + 2.5 * 45 =
        // 127.5. An empty list has 0 lines, but then the loop body never runs.
        attribute("x", kMargin + (static_cast<double>(i / page.lines) + 0.5) * columnWidth);
        attribute(" y", listTop + static_cast<double>(i % page.lines) * page.lineHeight);
        out.push_back('>');
        AppendUpper(out, *words[i], scratch, AppendXml);
        out += "</text>\n";
    }
    out += "</g>\n</svg>\n";
}

std::string BoardWriter::WriteSvg(const Board& board, const BoardWriteOptions& options) {
    std::string out;
    WriteSvg(board, options, out);
    return out;
}

}  // namespace lexigrid
