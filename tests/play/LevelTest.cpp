/*
 * Tests the rules of one running level without a controller or a scene: judging selections,
 * finding words, the clock, hints and restoring a save. Playing puts a level in the state it has
 * in the middle of a game, with SmallBoard as its board. Judge only answers which word a selection
 * spells; AddFoundWord records it, and the sequential index, completion and the hint target all
 * follow from the recorded words.
 */
#include <gtest/gtest.h>

#include "play/Level.h"

using namespace lexigrid;

namespace {

// c a t s
// o x o e
// w o w a
// (cat, cow, wow and sea by the cells; "tot" reads both ways down a column)
std::shared_ptr<Board> SmallBoard() {
    auto b = std::make_shared<Board>(3, 4);
    b->boardCharacters = {{u'c', u'a', u't', u's'}, {u'o', u'x', u'o', u'e'}, {u'w', u'o', u'w', u'a'}};
    b->usedWords = {u"cat", u"cow", u"wow", u"sea"};
    // The placements stand in the same order as the word list, so one number names the same word
    // in both: index 2 is "wow" for the hint tests and for the sequential ones.
    b->wordPlacements = {std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1),
                         std::make_shared<WordPlacement>(u"cow", Position(0, 0), 1, 0),
                         std::make_shared<WordPlacement>(u"wow", Position(2, 0), 0, 1),
                         std::make_shared<WordPlacement>(u"sea", Position(0, 3), 1, 0)};
    return b;
}

Level Playing(GameType type, bool sequential, float startTime = 60, float bonus = 5) {
    Level level;
    auto mode = std::make_shared<ModeInfo>();
    mode->gameType = type;
    mode->isSequential = sequential;
    DifficultyInfo row;
    row.timedModeStartTime = startTime;
    row.timedModeFoundBouns = bonus;
    // Begin hands over the mode and the difficulty row, which hold the start time and the bonus
    // used later by the clock. Board, state and time are set after it so that it can't overwrite
    // them.
    level.Begin(mode, row, 0, 2);
    level.ActiveBoard = SmallBoard();
    level.ActiveBoardState = BoardState::BoardActive;
    level.TimeLeft = startTime;
    return level;
}

}  // namespace

TEST(Level, JudgesSelectionsInEitherReadingAndOnlyUnfoundWords) {
    struct Case {
        const char* what;
        bool sequential;
        std::vector<std::u16string> found;
        Position start, end;
        std::optional<std::u16string> word;
    };
    // The answer is the word as listed, so dragging "cat" backwards still gives "cat". In
    // sequential play only the current word counts: "sea" is on the board and not yet found, but
    // "cat" comes first. The last case leaves the four columns at column 5, so only "ats" is read.
    const std::vector<Case> cases = {
        {"forward", false, {}, {0, 0}, {0, 2}, u"cat"},
        {"backward", false, {}, {0, 2}, {0, 0}, u"cat"},
        {"down a column", false, {}, {0, 3}, {2, 3}, u"sea"},
        {"palindrome from its end", false, {}, {2, 2}, {2, 0}, u"wow"},
        {"too short", false, {}, {0, 0}, {0, 1}, std::nullopt},
        {"letters of no listed word", false, {}, {0, 1}, {2, 1}, std::nullopt},
        {"already found", false, {u"cat"}, {0, 0}, {0, 2}, std::nullopt},
        {"sequential: the current word", true, {}, {0, 0}, {0, 2}, u"cat"},
        {"sequential: a later word is a miss", true, {}, {0, 3}, {2, 3}, std::nullopt},
        {"selection beyond the edge is cut", false, {}, {0, 1}, {0, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Level level = Playing(GameType::Normal, c.sequential);
        for (const auto& w : c.found) level.FoundWords.Add(w);
        EXPECT_EQ(level.Judge(c.start, c.end), c.word);
    }
    // Letters are read from start to end, so this gives row 0 backwards; trying both directions is
    // left to Judge.
    EXPECT_EQ(Playing(GameType::Normal, false).LettersOf({0, 3}, {0, 0}), u"stac");
    EXPECT_EQ(Level().Judge({0, 0}, {0, 2}), std::nullopt);  // no board
}

TEST(Level, SequentialIndexSkipsWordsAlreadyFoundAfterEveryFind) {
    Level level = Playing(GameType::Timed, true);
    // Resumed from a normal game where "cow" and "wow" were found out of list order.
    level.FoundWords.Add(u"cow");
    // With entries 1 and 2 already found, the index stays at 0 because "cat" is still open.
    // Finding "cat" must then jump straight to entry 3, since stopping at "cow" would ask for a
    // word that can't be found again. After the last word the current one is empty rather than
    // read past the list.
    level.FoundWords.Add(u"wow");
    level.SkipFoundWords();
    EXPECT_EQ(level.CurrentSequentialWord(), u"cat");
    level.AddFoundWord(u"cat");
    EXPECT_EQ(level.CurrentSequentialWord(), u"sea");
    EXPECT_EQ(level.Judge({0, 3}, {2, 3}), u"sea");
    level.AddFoundWord(u"sea");
    EXPECT_TRUE(level.IsComplete());
    EXPECT_EQ(level.CurrentSequentialWord(), u"");
}

TEST(Level, CompletesWhenEveryDistinctWordIsFound) {
    Level level = Playing(GameType::Normal, false);
    // The list now has five entries but four different words, and the found set refuses
    // duplicates. Comparing the two sizes would leave such a level impossible to finish.
    level.ActiveBoard->usedWords.push_back(u"cat");  // listed twice
    for (const char16_t* w : {u"cat", u"cow", u"wow"}) {
        level.AddFoundWord(w);
        EXPECT_FALSE(level.IsComplete()) << "after one word fewer";
    }
    level.AddFoundWord(u"sea");
    EXPECT_TRUE(level.IsComplete());
}

TEST(Level, CountdownRunsOnlyOnAnActiveTimedBoardAndFindsAddTheBonus) {
    Level timed = Playing(GameType::Timed, true, 10, 5);
    EXPECT_FALSE(timed.CountDown(4));
    EXPECT_FLOAT_EQ(timed.TimeLeft, 6);
    timed.AddFoundBonus();
    EXPECT_FLOAT_EQ(timed.TimeLeft, 11);
    EXPECT_EQ(timed.TimeLeftInSeconds(), 11);
    // The call returns true when the time runs out: 10 - 4 + 5 leaves 11, and this takes all of
    // it.
    EXPECT_TRUE(timed.CountDown(11));
    timed.ActiveBoardState = BoardState::TimesUp;
    // Once the state has left BoardActive the clock neither moves nor reports the end again, so
    // the time stays at 0.
    EXPECT_FALSE(timed.CountDown(1));
    EXPECT_FLOAT_EQ(timed.TimeLeft, 0);

    Level normal = Playing(GameType::Normal, false, 10, 5);
    // The row holds a bonus here too, but outside timed play both the countdown and the bonus
    // leave the time at 10.
    EXPECT_FALSE(normal.CountDown(20));
    normal.AddFoundBonus();
    EXPECT_FLOAT_EQ(normal.TimeLeft, 10);
}

TEST(Level, ResumedTimedClockGetsTheFullTimeOnlyWhenNothingIsLeft) {
    // A saved time of 0 or less counts as used up and is replaced by the row's 90 seconds;
    // anything above 0 is kept exactly, so resuming doesn't hand out extra time.
    for (auto [saved, resumed] : std::vector<std::pair<float, float>>{{0, 90}, {-3, 90}, {12.5f, 12.5f}}) {
        Level level = Playing(GameType::Timed, true, 90);
        level.TimeLeft = saved;
        level.ResumeClock();
        EXPECT_FLOAT_EQ(level.TimeLeft, resumed) << saved;
    }
    Level normal = Playing(GameType::Normal, false, 90);
    normal.TimeLeft = 0;
    normal.ResumeClock();
    EXPECT_FLOAT_EQ(normal.TimeLeft, 0);
}

TEST(Level, HintTargetsTheFirstUnfoundPlacementOrTheCurrentTimedWord) {
    Level normal = Playing(GameType::Normal, false);
    EXPECT_EQ(normal.HintPlacementIndex(), 0u);
    normal.AddFoundWord(u"cat");
    // Entries 0 and 2 are now found, so the first open one is "cow" at 1, even though a later one
    // was found as well.
    normal.AddFoundWord(u"wow");
    EXPECT_EQ(normal.HintPlacementIndex(), 1u);
    for (const char16_t* w : {u"cow", u"sea"}) normal.AddFoundWord(w);
    EXPECT_EQ(normal.HintPlacementIndex(), std::nullopt);

    Level timed = Playing(GameType::Timed, true);
    // The timed target follows the index alone: it is 2 although entries 0 and 1 are still
    // unfound.
    timed.ActiveSeqIndex = 2;
    EXPECT_EQ(timed.HintPlacementIndex(), 2u);
}

TEST(Level, RestoreTakesTheSavedRowsAsTheOnesInUse) {
    std::vector<std::shared_ptr<ModeInfo>> modes = {std::make_shared<ModeInfo>(), std::make_shared<ModeInfo>()};
    std::vector<DifficultyInfo> rows(4);
    // The start times are 60, 70, 80 and 90, all different, so the 90 expected below can only come
    // from row 3.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].timedModeStartTime = 60.0f + 10 * i;
    std::vector<CategoryInfo> categories(1);
    LevelSave::Read save;
    save.activeModeIndex = 1;
    save.activeDifficultyIndex = 3;
    save.activeBoardState = 2;
    // "ghost" is not a word of the board, so Restore has to drop it; kept, it would count as found
    // without matching anything listed.
    save.foundWords = {u"cat", u"ghost"};
    save.activeBoard = SmallBoard();
    save.boardWordCount = 4;

    Level level;
    level.Restore(save, {modes, rows, categories}, 8);
    EXPECT_EQ(level.ActiveModeIndex, 1);
    EXPECT_EQ(level.ActiveDifficultyIndex, 3);
    EXPECT_FLOAT_EQ(level.TimeLeft, 90);  // no time saved: the row's
    EXPECT_EQ(level.FoundWords.inOrder(), std::vector<std::u16string>{u"cat"});
    ASSERT_TRUE(level.ActiveBoard);
    // The next save writes what is in use.
    EXPECT_EQ(level.ToSave({}).activeDifficultyIndex, 3);

    // The last argument limits the board's size: the same 3 by 4 board that fits under 8 is
    // refused under 3, and the level is left without one.
    Level tooBig;
    tooBig.Restore(save, {modes, rows, categories}, 3);
    EXPECT_FALSE(tooBig.ActiveBoard);
}
