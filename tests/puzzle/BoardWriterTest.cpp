#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "puzzle/BoardWriter.h"

namespace lexigrid {
namespace {

Board SmallBoard() {
    Board board(2, 3);
    board.boardCharacters = {{u'c', u'a', u't'}, {u'x', u'o', u'd'}};
    board.usedWords = {u"cat", u"do"};
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1));
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"do", Position(1, 2), 0, -1));
    return board;
}

TEST(BoardWriter, JsonUsesTheSaveFileBoardLayout) {
    Board board = SmallBoard();
    EXPECT_EQ(
        BoardWriter::WriteJson(board),
        R"({"rowSize":2,"columnSize":3,"usedWords":["cat","do"],"boardCharacters":[[99,97,116],[120,111,100]],)"
        R"("wordPlacements":[{"word":"cat","startingPosition":"0-0","verticalDirection":0,"horizontalDirection":1},)"
        R"({"word":"do","startingPosition":"1-2","verticalDirection":0,"horizontalDirection":-1}]})");
    board.themeName = u"Pets \"& more\"";
    board.usedWords[0] = u"c\u00e9t";
    const std::string json = BoardWriter::WriteJson(board);
    EXPECT_NE(json.find(R"("themeName":"Pets \"& more\""})"), std::string::npos) << json;
    EXPECT_NE(json.find("\"c\xc3\xa9t\""), std::string::npos) << json;
}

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
    EXPECT_NE(svg.find("&lt;DO&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<line "), std::string::npos);
    options.solution = true;
    svg = BoardWriter::Write(board, options);
    size_t bars = 0;
    for (size_t at = svg.find("<line "); at != std::string::npos; at = svg.find("<line ", at + 1)) ++bars;
    EXPECT_EQ(bars, 2u);
    EXPECT_EQ(ParseBoardFormat("svg"), BoardFormat::Svg);
    EXPECT_FALSE(ParseBoardFormat("pdf").has_value());
}

// Control characters in a theme or word (built-in content is never checked at the command line) reach
// no output raw: a terminal would obey them, XML cannot hold them.
TEST(BoardWriter, ControlCharactersNeverReachAnOutputRaw) {
    Board board = SmallBoard();
    board.themeName = u"x\u001b[2Jy";
    board.usedWords[1] = u"d\u000eo";
    for (BoardFormat format : {BoardFormat::Text, BoardFormat::Json, BoardFormat::Svg}) {
        BoardWriteOptions options;
        options.format = format;
        options.solution = true;
        const std::string out = BoardWriter::Write(board, options);
        for (char c : out)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(format) << ": " << out;
    }
    BoardWriteOptions text;
    EXPECT_NE(BoardWriter::Write(board, text).find("x\\u001B[2Jy"), std::string::npos);
}

}  // namespace
}  // namespace lexigrid
