/*
 * Covers the save text and the file that holds it. LevelSave is written by ToCompactJson for the
 * regular save and by ToJson for the daily one, and Parse reads both back into optional fields,
 * checking them against limits. LevelSaveFile then puts a text on disk, reads it or moves it
 * aside; its tests work in folders of their own under the temp directory. The fixed board and save
 * at the top are the common starting point, so changing them changes the expected texts below.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/DataFolderFiles.h"
#include "play/LevelSave.h"

using namespace lexigrid;

namespace {

std::shared_ptr<Board> FixedBoard(std::optional<std::u16string> theme) {
    auto b = std::make_shared<Board>(2, 3);
    b->boardCharacters = {{u'c', u'a', u't'}, {u'd', u'o', u'g'}};
    b->usedWords = {u"cat", u"dog"};
    // One word runs rightwards and the other leftwards from the last column, so a negative
    // direction is written and read back as well.
    b->wordPlacements = {std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1),
                         std::make_shared<WordPlacement>(u"dog", Position(1, 2), 0, -1)};
    b->themeName = std::move(theme);
    return b;
}

// The indexes here lie within kLimits, so any field missing after a round trip was lost by the
// writer or the reader and not refused for its range.
LevelSave FixedSave() {
    LevelSave s;
    s.selectedModeIndex = 0;
    s.selectedDifficultyIndex = 1;
    s.activeModeIndex = 0;
    s.activeDifficultyIndex = 1;
    s.activeCategoryIndex = 0;
    s.activeBoardState = 2;
    s.activeSeqIndex = 1;
    s.timeLeft = 12.5f;
    s.levelsToStartBeforeAd = 3;
    s.foundWords = {u"cat"};
    s.activeBoard = FixedBoard(u"Pets");
    return s;
}

// These are counts, not highest indexes: with one mode, index 0 is accepted and index 1 is
// refused.
const LevelSave::Limits kLimits{1, 4, 4};

// Reads in binary so the comparison is byte for byte. A file that can't be opened gives an empty
// text, which then fails the caller's comparison. Links are followed, unlike in
// LevelSaveFile::Read.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LevelSave, CompactTextIsByteForByteTheSaveFormat) {
    // The key order is part of the format. Letters are written as code units (c is 99), a position
    // as row, hyphen and column, and the board's theme appears beside the board, not inside it.
    EXPECT_EQ(FixedSave().ToCompactJson(),
              R"({"SelectedModeIndex":0,"SelectedDifficultyIndex":1,"ActiveModeIndex":0,"ActiveDifficultyIndex":1,)"
              R"("ActiveCategoryIndex":0,"ActiveBoardState":2,"ActiveSeqIndex":1,"TimeLeft":12.5,)"
              R"("LevelsToStartBeforeAd":3,"FoundWords":["cat"],"LevelTheme":"Pets","ActiveBoard":{"rowSize":2,)"
              R"("columnSize":3,"usedWords":["cat","dog"],"boardCharacters":[[99,97,116],[100,111,103]],)"
              R"("wordPlacements":[{"word":"cat","startingPosition":"0-0","verticalDirection":0,)"
              R"("horizontalDirection":1},{"word":"dog","startingPosition":"1-2","verticalDirection":0,)"
              R"("horizontalDirection":-1}]}})");
    // Without a board, ActiveBoard holds the string "null", not a JSON null, and LevelTheme is
    // left out altogether.
    LevelSave empty;
    empty.timeLeft = 60;
    EXPECT_EQ(empty.ToCompactJson(),
              R"({"SelectedModeIndex":0,"SelectedDifficultyIndex":0,"ActiveModeIndex":-1,"ActiveDifficultyIndex":-1,)"
              R"("ActiveCategoryIndex":-1,"ActiveBoardState":0,"ActiveSeqIndex":0,"TimeLeft":60,)"
              R"("LevelsToStartBeforeAd":0,"FoundWords":[],"ActiveBoard":"null"})");
}

TEST(LevelSave, TimesAreWrittenInGeneralFormat) {
    // Seven significant digits are kept, so 95.123456 becomes 95.12346, and whole numbers get no
    // decimal point. JSON has no NaN, so that is written as 0 to keep the text readable.
    for (auto [t, text] : std::vector<std::pair<float, const char*>>{
             {12.5f, "12.5"}, {60, "60"}, {0.1f, "0.1"}, {-0.25f, "-0.25"}, {95.123456f, "95.12346"}, {NAN, "0"}})
        EXPECT_EQ(LevelSave::FormatTime(t), text) << t;
}

TEST(LevelSave, QuotesAndControlCharactersAreEscapedAndReadBack) {
    LevelSave s = FixedSave();
    s.activeBoard->themeName = u"Bob's \"best\" \\ tab\t\u00e9t\u00e9";
    std::string text = s.ToCompactJson();
    EXPECT_NE(text.find(R"("LevelTheme":"Bob's \"best\" \\ tab\u0009été")"), std::string::npos) << text;
    auto read = LevelSave::Parse(text, kLimits);
    ASSERT_TRUE(read && read->activeBoard);
    // The theme is set on the board when writing but comes back as a field of the save itself.
    EXPECT_EQ(*read->levelTheme, *s.activeBoard->themeName);
    // The daily text carries the same members through the standard writer.
    auto daily = LevelSave::Parse(s.ToJson(), kLimits);
    ASSERT_TRUE(daily && daily->activeBoard);
    EXPECT_EQ(*daily->levelTheme, *s.activeBoard->themeName);
    EXPECT_EQ(*daily->timeLeft, 12.5f);
}

TEST(LevelSave, ReadsBackWhatItWrote) {
    auto read = LevelSave::Parse(FixedSave().ToCompactJson(), kLimits);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->selectedDifficultyIndex, 1);
    EXPECT_EQ(read->activeCategoryIndex, 0);
    EXPECT_EQ(read->activeBoardState, 2);
    EXPECT_EQ(read->activeSeqIndex, 1);
    EXPECT_EQ(read->timeLeft, 12.5f);
    EXPECT_EQ(read->foundWords, std::vector<std::u16string>{u"cat"});
    ASSERT_TRUE(read->activeBoard);
    EXPECT_EQ(read->activeBoard->boardCharacters, FixedBoard(u"").get()->boardCharacters);
    EXPECT_EQ(read->activeBoard->wordPlacements[1]->startingPosition.col, 2);
    EXPECT_EQ(read->activeBoard->wordPlacements[1]->horizontalDirection, -1);
    EXPECT_EQ(LevelSave().ToCompactJson().find("LevelTheme"), std::string::npos);
    // boardIsNull tells a save made without a board from one whose board could not be used; in
    // both cases activeBoard is unset.
    EXPECT_TRUE(LevelSave::Parse(LevelSave().ToCompactJson(), kLimits)->boardIsNull);
}

// Values a written file never holds: the reader keeps what it can use and leaves the rest unset.
TEST(LevelSave, OutOfRangeValuesAreNeverUsed) {
    // The edit damages one value in a valid save, and the check then says what must be lost and,
    // in some cases, what must survive.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        std::function<bool(const LevelSave::Read&)> holds;
    };
    // A bad index costs only that index: with difficulty -1 the board is still read. A bad
    // placement or row costs the whole board, yet boardWordCount still says 2 and boardIsNull
    // stays false. Three letters leftwards from "1-1" would end at column -1, outside the grid. An
    // unknown board state falls back to 0 instead of being left unset, and a whole number given as
    // text is accepted.
    const std::vector<Case> cases = {
        {"difficulty -1", [](auto& j) { j["SelectedDifficultyIndex"] = -1; },
         [](auto& r) { return !r.selectedDifficultyIndex && r.activeBoard; }},
        {"category beyond the table", [](auto& j) { j["ActiveCategoryIndex"] = 9; },
         [](auto& r) { return !r.activeCategoryIndex; }},
        {"mode beyond the table", [](auto& j) { j["ActiveModeIndex"] = 1; },
         [](auto& r) { return !r.activeModeIndex && r.selectedModeIndex == 0; }},
        {"start without a hyphen", [](auto& j) { j["ActiveBoard"]["wordPlacements"][0]["startingPosition"] = "00"; },
         [](auto& r) { return !r.activeBoard && !r.boardIsNull && r.boardWordCount == 2; }},
        {"span leaving the grid", [](auto& j) { j["ActiveBoard"]["wordPlacements"][1]["startingPosition"] = "1-1"; },
         [](auto& r) { return !r.activeBoard; }},
        {"row of the wrong length", [](auto& j) { j["ActiveBoard"]["boardCharacters"][1].erase(0); },
         [](auto& r) { return !r.activeBoard; }},
        {"non-finite time", [](auto& j) { j["TimeLeft"] = "1e999"; }, [](auto& r) { return !r.timeLeft; }},
        {"unknown board state", [](auto& j) { j["ActiveBoardState"] = 7; },
         [](auto& r) { return r.activeBoardState == 0; }},
        {"text numbers", [](auto& j) { j["ActiveSeqIndex"] = "1"; }, [](auto& r) { return r.activeSeqIndex == 1; }},
    };
    for (const auto& c : cases) {
        // Parsing afresh keeps one case's damage out of the next. This JSON type sorts its keys
        // when dumped, so the loop also shows that the reader doesn't depend on the order the
        // writer uses.
        nlohmann::json j = nlohmann::json::parse(FixedSave().ToCompactJson());
        c.edit(j);
        auto read = LevelSave::Parse(j.dump(), kLimits);
        ASSERT_TRUE(read) << c.what;
        EXPECT_TRUE(c.holds(*read)) << c.what;
    }
    // Being valid JSON isn't enough: an array, or an object with nothing but a time, gives no save
    // at all instead of one with every field unset.
    EXPECT_FALSE(LevelSave::Parse("[1,2]", kLimits));
    EXPECT_FALSE(LevelSave::Parse(R"({"TimeLeft":1})", kLimits));
    EXPECT_FALSE(LevelSave::IsJson("{\"SelectedModeIndex\":0"));
}

TEST(LevelSaveFile, ReplacesAtomicallyAndMovesAsideWithoutOverwriting) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("lexigrid-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "save_data.json";
    ASSERT_TRUE(LevelSaveFile::Write(path, "first"));
    ASSERT_TRUE(LevelSaveFile::Write(path, "second"));
    EXPECT_EQ(Slurp(path), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporaries left
    // The same text again leaves the file as it is; other text of the same size replaces it.
    auto inode = [&] {
        // Renaming a new file over the old one gives the path another inode, while leaving the
        // file alone keeps it, so this number shows whether a write replaced anything.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto written = inode();
    ASSERT_TRUE(LevelSaveFile::Write(path, "second"));
    EXPECT_EQ(inode(), written);
    // Both texts are six bytes long and differ in one letter, so a check by size alone would
    // wrongly skip this write.
    ASSERT_TRUE(LevelSaveFile::Write(path, "Second"));
    EXPECT_NE(inode(), written);
    EXPECT_EQ(Slurp(path), "Second");
    ASSERT_TRUE(LevelSaveFile::Write(path, "second"));
    auto moved = LevelSaveFile::MoveAside(path);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(LevelSaveFile::Write(path, "third"));
    // The second move happens right after the first, so the name chosen must be free and can't
    // rest on a coarse time alone.
    auto again = LevelSaveFile::MoveAside(path);
    ASSERT_TRUE(again);
    EXPECT_NE(*moved, *again);
    EXPECT_EQ(Slurp(*moved), "second");
    EXPECT_EQ(Slurp(*again), "third");
    std::string error;
    // Write doesn't create the parent folder; it fails and puts a reason in the error text.
    EXPECT_FALSE(LevelSaveFile::Write(dir / "missing" / "save_data.json", "x", &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

// A link planted over the save (even while the game runs) is neither read nor written through, and a
// FIFO there is refused without waiting on it.
TEST(LevelSaveFile, ALinkOrAFifoAtTheSaveIsRefused) {
    auto dir = std::filesystem::temp_directory_path() / ("lexigrid-save-refused-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "save_data.json", outside = dir / "outside.json";
    // The unnamed stream is closed at the end of this statement, so the text is on file before
    // anything looks at it.
    std::ofstream(outside) << "keep";
    ASSERT_TRUE(LevelSaveFile::Write(path, "mine"));
    EXPECT_EQ(LevelSaveFile::Read(path), "mine");
    std::filesystem::remove(path);
    std::filesystem::create_symlink(outside, path);
    std::string error;
    EXPECT_FALSE(LevelSaveFile::Write(path, "new", &error));
    EXPECT_NE(error.find("Refused a link"), std::string::npos) << error;
    // The check below searches for the same words, so a message left over from the write would let
    // a silent read pass.
    error.clear();
    // The link's target exists and can be read, so an empty result here comes from the link itself
    // being refused.
    EXPECT_FALSE(LevelSaveFile::Read(path, &error));
    EXPECT_NE(error.find("Refused a link"), std::string::npos) << error;
    EXPECT_EQ(Slurp(outside), "keep");
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(LevelSaveFile::Read(path, &error));  // returns: a FIFO is never opened for reading
    EXPECT_NE(error.find("Refused a FIFO"), std::string::npos) << error;
    EXPECT_FALSE(LevelSaveFile::Write(path, "new"));
    std::filesystem::remove(path);
    error.clear();
    EXPECT_FALSE(LevelSaveFile::Read(path, &error));  // no save: none, and no error
    EXPECT_TRUE(error.empty());
    std::filesystem::remove_all(dir);
}

// A process killed at any moment while it saves leaves one complete earlier text, and no temporary file
// after the next start. LEXIGRID_KILL_ROUNDS runs longer by hand.
TEST(LevelSaveFile, KillDuringSavesLeavesACompleteSave) {
    auto dir = std::filesystem::temp_directory_path() / ("lexigrid-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "save_data.json";
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        LevelSave s = FixedSave();
        s.timeLeft = static_cast<float>(i);
        // The lists hold 0, 50, 100 and 150 words. A short text written over a longer one in place
        // would leave the old tail behind, and such a mixture equals none of the four.
        s.foundWords.assign(static_cast<size_t>(i * 50), u"cat");  // different lengths, too
        texts.push_back(s.ToCompactJson());
    }
    // A save has to exist before the first fork, since a child may be killed before it has
    // finished even one write.
    ASSERT_TRUE(LevelSaveFile::Write(path, texts[0]));
    const char* env = std::getenv("LEXIGRID_KILL_ROUNDS");
    int rounds = env ? std::atoi(env) : 12;
    // The fixed seed repeats the same delays on every run, though where the child is when the
    // signal comes still depends on scheduling.
    std::mt19937 random(42);
    for (int round = 0; round < rounds; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no way out, so the child never returns into the test framework and runs
            // the remaining tests a second time; only the signal ends it.
            for (size_t i = 0;; ++i) LevelSaveFile::Write(path, texts[i % texts.size()]);
        }
        // The wait is 200 to 3199 microseconds, so the kill falls at different points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file is read, so no write can change it
        // meanwhile, and it leaves no zombie behind.
        waitpid(child, nullptr, 0);
        std::string text = Slurp(path);
        // Comparing with the whole texts is stricter than parsing, which a complete but altered
        // save could also pass.
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "round " << round;
        EXPECT_TRUE(LevelSave::Parse(text, kLimits)) << "round " << round;
    }
    // The temporaries the kills left are swept by the next start (which holds the folder's lock then).
    engine::DataFolderFiles::TidyAtStart(dir);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"save_data.json"});
    std::filesystem::remove_all(dir);
}

// Both texts of a set of levels, byte for byte as the game has always written them (files made before
// the writers were unified): a regular save and a daily text each.
TEST(LevelSave, BothTextsMatchTheirFixtures) {
    // The first word must have at least three code units, because its first three fill the top row
    // and the placement spans that row.
    auto board = [](std::optional<std::u16string> theme, std::u16string first) {
        auto b = std::make_shared<Board>(2, 3);
        b->boardCharacters = {{first[0], first[1], first[2]}, {u'd', u'o', u'g'}};
        b->usedWords = {first, u"dog"};
        b->wordPlacements = {std::make_shared<WordPlacement>(first, Position(0, 0), 0, 1),
                             std::make_shared<WordPlacement>(u"dog", Position(1, 2), 0, -1)};
        b->themeName = std::move(theme);
        return b;
    };
    std::vector<std::pair<std::string, LevelSave>> cases;
    LevelSave normal;
    normal.selectedDifficultyIndex = 3;
    normal.activeModeIndex = 0;
    normal.activeDifficultyIndex = 3;
    normal.activeBoardState = 2;
    normal.foundWords = {u"dog"};
    normal.activeBoard = board(u"Pets", u"cat");
    cases.push_back({"normal", normal});
    // Later cases copy earlier ones, so a change to the normal save also reaches the fixtures of
    // the cases built from it. The copies share one board through its pointer; a case that needs
    // another board must assign a new one, not edit the shared one.
    LevelSave timed = normal;
    timed.timeLeft = 87.25f;
    timed.activeSeqIndex = 1;
    timed.foundWords = {u"cat"};
    timed.levelsToStartBeforeAd = 2;
    cases.push_back({"timed", timed});
    LevelSave sequential = timed;
    sequential.timeLeft = 0.1f;
    sequential.activeBoard = board(std::nullopt, u"cat");
    sequential.activeCategoryIndex = 0;
    cases.push_back({"sequential_untitled", sequential});
    // The writers take no limits, so a difficulty of -1 is written as it stands; only Parse checks
    // ranges.
    LevelSave null;
    null.timeLeft = 60;
    null.selectedDifficultyIndex = -1;
    null.activeBoardState = 1;
    cases.push_back({"null_board", null});
    LevelSave awkward = normal;
    // This mixes characters with escapes of their own, letters of two UTF-8 bytes and one
    // character that takes two UTF-16 units but must become a single four-byte sequence. The first
    // word also puts code units above 127 into the board's letters.
    awkward.activeBoard = board(u"Bob's \"best\" \\ tab\t\n\u00e9t\u00e9 \u0416\U0001F600", u"\u00e9\u0436x");
    awkward.foundWords = {u"\u00e9\u0436x", u"q\"\\\x01"};
    awkward.timeLeft = -0.25f;
    cases.push_back({"awkward", awkward});
    LevelSave daily = normal;
    daily.activeBoardState = 3;
    daily.timeLeft = 95.123456f;
    daily.foundWords = {u"cat", u"dog"};
    cases.push_back({"daily_completed", daily});

    // The source folder comes from a macro that the build has to define. Each case needs two files
    // here, named after it, and a missing one shows up as a mismatch with an empty text.
    const std::filesystem::path fixtures = std::filesystem::path(LEXIGRID_TEST_SOURCE_DIR) / "play" / "fixtures";
    for (const auto& [name, save] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(save.ToCompactJson(), Slurp(fixtures / (name + ".save.json")));
        EXPECT_EQ(save.ToJson(), Slurp(fixtures / (name + ".daily.json")));
    }
}
