// The buffer writers against the first writers (kept in ReferenceBoardWriter): the same bytes for
// every board, format and option, since saved boards and other programs read this output.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "ReferenceBoardWriter.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/BoardWriter.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid {
namespace {

// Compares both forms of Write for each of the 12 combinations of three formats, solution on or
// off, and title given or not. WriteJson is compared separately because it takes no options.
void ExpectSameOutput(const Board& board, const std::string& what) {
    // Adds the board's description to each failure reported in this scope, since the messages
    // below name just the options.
    SCOPED_TRACE(what);
    EXPECT_EQ(BoardWriter::WriteJson(board), reference::WriteJson(board));
    for (const auto format : {BoardFormat::Text, BoardFormat::Json, BoardFormat::Svg}) {
        for (const bool solution : {false, true}) {
            for (const bool titled : {false, true}) {
                BoardWriteOptions options;
                options.format = format;
                options.solution = solution;
                // The title mixes characters that XML or JSON must escape with two letters outside
                // ASCII, so escaping and UTF-8 encoding are both exercised.
                if (titled) options.title = u"Title <&> \"quoted\" 'x' \u00e9\u00df";
                const std::string expected = reference::Write(board, options);
                EXPECT_EQ(BoardWriter::Write(board, options), expected)
                    << static_cast<int>(format) << " solution " << solution << " titled " << titled;
                // Appending keeps what the buffer held.
                std::string buffer = "before|";
                // This overload appends to the caller's buffer, so the text already there must
                // come through unchanged in front of the output.
                BoardWriter::Write(board, options, buffer);
                EXPECT_EQ(buffer, "before|" + expected);
            }
        }
    }
}

TEST(BoardWriterEquivalence, GeneratedBoardsOfBothGenerators) {
    const auto pool = testing::Words({"sun", "moon", "star", "planet", "comet", "galaxy", "orbit", "nebula", "rocket",
                                      "space", "venus", "mars", "earth", "saturn", "pluto", "meteor", "cosmos"});
    const std::pair<int32_t, int32_t> sizes[] = {{5, 5}, {8, 8}, {10, 10}, {12, 12}, {15, 15}, {7, 11}, {20, 20}};
    int boards = 0;
    for (const auto& [rows, cols] : sizes) {
        for (uint64_t seed = 0; seed < 12; ++seed) {
            // The words are drawn from a separate generator, so the choice of words does not shift
            // the sequence that lays out the board. For seed 2 and 7 rows it starts from 2 * 31 +
            // 7 = 69.
            Random pick(seed * 31 + static_cast<uint64_t>(rows));
            BoardConfig config;
            config.rowSize = rows;
            config.columnSize = cols;
            // Words are drawn with repetition. A 5x5 board gets 3, and a 20x20 board gets 18 from
            // a pool of 17, so at least one word is requested twice there.
            for (int i = 0; i < std::min(rows, cols) - 2; ++i)
                config.words.push_back(pool[static_cast<size_t>(pick.Next(0, static_cast<int32_t>(pool.size())))]);
            // Seeds 0, 3, 6 and 9 get a theme with characters to escape. Seeds 1, 5 and 9 get
            // capital fill letters; these are odd, so the capitals go to the second generator
            // alone.
            if (seed % 3 == 0) config.themeName = u"Space & \"Stars\"";
            if (seed % 4 == 1) config.randomCharacters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            Random random(seed);
            // Odd seeds use NewBoardCreatorHelper and even ones BoardCreator, which gives 42
            // boards from each.
            std::shared_ptr<Board> board =
                seed % 2 ? NewBoardCreatorHelper::GenerateBoard(config, true, 0.25f, random, AttemptBudget::Attempts(2))
                         : BoardCreator::GenerateBoard(config, random, AttemptBudget::Attempts(2));
            ASSERT_TRUE(board);
            ExpectSameOutput(*board,
                             std::to_string(rows) + "x" + std::to_string(cols) + " seed " + std::to_string(seed));
            ++boards;
        }
    }
    // Seven sizes times twelve seeds.
    EXPECT_EQ(boards, 84);
}

TEST(BoardWriterEquivalence, AwkwardLettersWordsAndPlacements) {
    // Control characters, JSON and XML specials, Latin-1 (upper-cased), other planes, surrogate
    // pairs and unpaired surrogates (written as U+FFFD).
    const std::u16string letters = {u'a', u'"', u'\\',  u'\b',  u'\t',  u'\n',  u'\f',  u'\r',
                                    0x01, 0x1f, 0x7f,   u'<',   u'&',   u'\'',  u'>',   0xe9,
                                    0xff, 0xf7, 0x4e2d, 0xd83d, 0xde00, 0xd800, 0xdc00, u' '};
    // The 24 letters fill the 4x6 grid exactly once, row by row. Index 19 lands at row 3, column 1
    // and index 20 beside it, so the two halves of a surrogate pair sit in neighbouring cells.
    Board board(4, 6);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 6; ++c) board.boardCharacters[r][c] = letters[static_cast<size_t>(r * 6 + c)];
    // The list is unsorted and holds "zeta" twice, so a writer that sorted or merged words
    // differently from the reference would be noticed.
    board.usedWords = {u"zeta",
                       u"\"q\\uote\"",
                       std::u16string{0xd83d, 0xde00, u'x'},
                       std::u16string{0xd800},
                       std::u16string{u'a', 0x01, 0x1f, u'\n'},
                       u"<&>",
                       std::u16string{0xe9, 0xe0},
                       u"alpha",
                       u"zeta"};
    // The placements need not match the letters in the grid. They include a diagonal, a null
    // pointer, an empty word, a start outside the board that moves further away, and a word
    // running left from the last cell.
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"ab\"c", Position(0, 0), 1, 1));
    board.wordPlacements.push_back(nullptr);
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"", Position(1, 1), 0, 1));
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(u"far", Position(-2, 9), -1, 1));
    board.wordPlacements.push_back(
        std::make_shared<WordPlacement>(std::u16string{0xd83d, 0xde00}, Position(3, 5), 0, -1));
    ExpectSameOutput(board, "awkward");
    // The theme ends in an unpaired surrogate, so the encoder meets the end of the text while
    // looking for the second half.
    board.themeName = std::u16string{u'T', 0x0b, 0xd83d};
    ExpectSameOutput(board, "awkward theme");
    // An empty theme that was assigned is compared as well as the untouched one of the first call.
    board.themeName = u"";
    ExpectSameOutput(board, "empty theme");

    ExpectSameOutput(Board(), "empty board");
    ExpectSameOutput(Board(1, 1), "one blank cell");
    // Many columns, few rows and no words: a shape that the generated boards do not have.
    Board wide(3, 64);
    for (auto& row : wide.boardCharacters)
        for (auto& cell : row) cell = u'q';
    ExpectSameOutput(wide, "wide");
}

}  // namespace
}  // namespace lexigrid
