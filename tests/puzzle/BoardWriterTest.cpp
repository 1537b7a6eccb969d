/*
 * Checks the written boards against fixed expectations: exact text for the JSON and plain-text
 * forms, and searches for fragments in the SVG page. The first tests share one small hand-made
 * board whose output can be worked out by eye. The later ones read font sizes and positions back
 * out of the SVG to check that long headings and word lists stay within the page.
 */
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "puzzle/BoardWriter.h"

namespace lexigrid {
namespace {

// The rows read "cat" and "xod". "do" runs right to left from row 1, column 2, so the "x" is the
// one cell that no placement covers.
Board SmallBoard() {
    Board board(2, 3);
    board.boardCharacters = {{u'c', u'a', u't'}, {u'x', u'o', u'd'}};
    board.usedWords = {u"cat", u"do"};
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1));
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"do", Position(1, 2), 0, -1));
    return board;
}

// The layout is compared character by character: grid letters are written as numbers ("c" is 99),
// a position as row, hyphen, column, and a board without a theme has no themeName entry.
TEST(BoardWriter, JsonUsesTheSaveFileBoardLayout) {
    Board board = SmallBoard();
    EXPECT_EQ(
        BoardWriter::WriteJson(board),
        R"({"rowSize":2,"columnSize":3,"usedWords":["cat","do"],"boardCharacters":[[99,97,116],[120,111,100]],)"
        R"("wordPlacements":[{"word":"cat","startingPosition":"0-0","verticalDirection":0,"horizontalDirection":1},)"
        R"({"word":"do","startingPosition":"1-2","verticalDirection":0,"horizontalDirection":-1}]})");
    // The closing brace in the text searched for shows that the theme is written last.
    board.themeName = u"Pets \"& more\"";
    board.usedWords[0] = u"c\u00e9t";
    const std::string json = BoardWriter::WriteJson(board);
    EXPECT_NE(json.find(R"("themeName":"Pets \"& more\""})"), std::string::npos) << json;
    // The accented letter has to appear as its two UTF-8 bytes, not as an escape sequence.
    EXPECT_NE(json.find("\"c\xc3\xa9t\""), std::string::npos) << json;
}

// With no title given, the theme heads the page. In the solution grid the uncovered "x" turns into
// a dot, while the letters of both words stay.
TEST(BoardWriter, TextShowsUpperCaseGridWordsAndSolution) {
    Board board = SmallBoard();
    board.themeName = u"Pets";
    BoardWriteOptions options;
    options.solution = true;
    EXPECT_EQ(BoardWriter::WriteText(board, options),
              "Pets\n\nC A T\nX O D\n\nWords (2): CAT, DO\n\nSolution:\nC A T\n. O D\n");
}

TEST(BoardWriter, SvgEscapesTextAndDrawsOneBarPerWord) {
    Board board = SmallBoard();
    board.usedWords[1] = u"<do>";
    BoardWriteOptions options;
    options.format = BoardFormat::Svg;
    options.title = u"Tom & Jerry";
    std::string svg = BoardWriter::Write(board, options);
    EXPECT_NE(svg.find("Tom &amp; Jerry"), std::string::npos);
    // The length is passed explicitly because the text ends in a null character, at which the
    // constructor without a length would stop. Both control characters must come out as U+FFFD,
    // whose UTF-8 bytes are EF BF BD.
    options.title = std::u16string(u"Bell\u0007 and \0", 11);
    EXPECT_NE(BoardWriter::Write(board, options).find("Bell\xEF\xBF\xBD and \xEF\xBF\xBD<"), std::string::npos)
        << "control characters would make the page unreadable XML";
    options.title = u"Tom & Jerry";
    // This still looks at the first page. Capitals inside intact entities show that the word is
    // upper-cased before it is escaped; the other order would damage the entity names.
    EXPECT_NE(svg.find("&lt;DO&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<line "), std::string::npos);
    options.solution = true;
    svg = BoardWriter::Write(board, options);
    size_t bars = 0;
    // Each search starts one character after the last hit, so the loop counts every bar once and
    // ends when none is left.
    for (size_t at = svg.find("<line "); at != std::string::npos; at = svg.find("<line ", at + 1)) ++bars;
    EXPECT_EQ(bars, 2u);
    EXPECT_EQ(ParseBoardFormat("svg"), BoardFormat::Svg);
    EXPECT_FALSE(ParseBoardFormat("pdf").has_value());
}

// Control characters in a theme or word (built-in content is never checked at the command line) reach
// no output raw: a terminal would obey them, XML cannot hold them.
TEST(BoardWriter, ControlCharactersNeverReachAnOutputRaw) {
    Board board = SmallBoard();
    // Sent raw to a terminal, this sequence would clear the screen.
    board.themeName = u"x\u001b[2Jy";
    board.usedWords[1] = u"d\u000eo";
    for (BoardFormat format : {BoardFormat::Text, BoardFormat::Json, BoardFormat::Svg}) {
        BoardWriteOptions options;
        options.format = format;
        options.solution = true;
        const std::string out = BoardWriter::Write(board, options);
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there and would wrongly count as below 0x20. Newlines are allowed because the formats
        // use them between lines.
        for (char c : out)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(format) << ": " << out;
    }
    BoardWriteOptions text;
    // In plain text the escape character is spelled out as a visible backslash sequence, and the
    // rest of the theme stays as it was.
    EXPECT_NE(BoardWriter::Write(board, text).find("x\\u001B[2Jy"), std::string::npos);
}

}  // namespace
}  // namespace lexigrid

namespace lexigrid {
namespace {

// The values of one attribute on the page's <text> elements, in page order.
std::vector<double> TextAttribute(const std::string& svg, const std::string& name, const std::string& groupOrText) {
    std::vector<double> values;
    // The search text is the beginning of a tag, and callers also pass group and rectangle tags.
    // An attribute counts only if it lies before the tag's closing bracket; a missing one gives
    // npos, which fails the comparison.
    for (size_t at = svg.find(groupOrText); at != std::string::npos; at = svg.find(groupOrText, at + 1)) {
        const size_t end = svg.find('>', at);
        const size_t key = svg.find(" " + name + "=\"", at);
        // Skips the leading space, the name, the equals sign and the quote, hence name length plus
        // 3. The leading space keeps "y" from matching the end of a longer name such as "dy".
        if (key < end) values.push_back(std::stod(svg.substr(key + name.size() + 3)));
    }
    return values;
}

// The words go into the list alone: the grid is all "a" and there are no placements, which is
// enough for tests of page layout.
Board SquareBoard(int32_t side, std::vector<std::u16string> words) {
    Board board(side, side);
    for (auto& row : board.boardCharacters) row.assign(static_cast<size_t>(side), u'a');
    board.usedWords = std::move(words);
    return board;
}

TEST(BoardWriter, SvgPageFitsALongHeadingAndNamesTheSolution) {
    Board board = SquareBoard(10, {u"sun", u"moon"});
    BoardWriteOptions options;
    options.format = BoardFormat::Svg;
    options.title = u"A very long theme name for a puzzle that somebody typed without thinking about the width";
    const std::string svg = BoardWriter::Write(board, options);
    // Each heading line fits the 180 mm between the margins at a generous 0.62 em per letter.
    size_t headingLines = 0;
    // Bold text marks the heading lines. From each hit the code goes back to the opening tag for
    // the font size, then forward for the text between the brackets.
    for (size_t at = svg.find("font-weight=\"bold\""); at != std::string::npos;
         at = svg.find("font-weight=\"bold\"", at + 1)) {
        const size_t open = svg.rfind("<text ", at), close = svg.find("</text>", at);
        const double size = std::stod(svg.substr(svg.find("font-size=\"", open) + 11));
        const size_t textStart = svg.find('>', at) + 1;
        // The title is plain ASCII, so the byte count equals the letter count. At the smallest
        // size accepted here, 6.5, a line holds at most 44 letters (44 * 0.62 * 6.5 is about 177),
        // so the 88-letter title needs two lines or more.
        EXPECT_LE(static_cast<double>(close - textStart) * 0.62 * size, 180.0)
            << svg.substr(textStart, close - textStart);
        EXPECT_GE(size, 6.5);
        ++headingLines;
    }
    EXPECT_GE(headingLines, 2u);
    EXPECT_EQ(svg.find(">Solution</text>"), std::string::npos);
    options.solution = true;
    EXPECT_NE(BoardWriter::Write(board, options).find(">Solution</text>"), std::string::npos);
}

TEST(BoardWriter, SvgPageUsesItsHeightWithAReadableWordList) {
    BoardWriteOptions options;
    options.format = BoardFormat::Svg;
    for (const int32_t side : {5, 10, 20, 40}) {
        std::vector<std::u16string> words;
        // One word for each row of the grid. The last letter starts over after "z", so the list of
        // 40 contains repeats.
        for (int i = 0; i < side; ++i)
            words.push_back(u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        const std::string svg = BoardWriter::Write(SquareBoard(side, words), options);
        // at(0) throws when nothing was found, so a changed tag fails the test instead of reading
        // past the end of the vector.
        const double gridFont = TextAttribute(svg, "font-size", "<g font-family=\"monospace\"").at(0);
        const double listFont = TextAttribute(svg, "font-size", "<g font-family=\"sans-serif\"").at(0);
        EXPECT_GE(listFont, gridFont / 2) << side;
        const auto ys = TextAttribute(svg, "y", "<text ");
        // The lowest text may sit at 282, which is the page height of 297 less a margin of 15.
        EXPECT_LE(*std::max_element(ys.begin(), ys.end()), 297.0 - 15) << side << ": the list runs off the page";
        const double gridHeight = TextAttribute(svg, "height", "<rect x=").at(0);
        // A square grid takes the whole width and so most of the height, the list below it.
        EXPECT_GE(gridHeight, 150) << side;
    }
}

}  // namespace
}  // namespace lexigrid
