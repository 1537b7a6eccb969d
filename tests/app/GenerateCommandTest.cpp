/*
 * Runs the generate command through the shell and checks its exit status, its two output streams
 * and the files it writes. The fixture gives each test a scratch folder that serves as the data
 * home, holds the input files and receives the redirected streams. Generate overwrites the
 * captured streams on every call but copies them into the returned Outcome first, so earlier
 * results stay valid for comparison. Fixed seeds make such comparisons meaningful, and JSON boards
 * are parsed so that the words can be traced cell by cell.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, just like an empty file, so tests that
// care about the difference ask fs::exists.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GenerateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process reuse the same name one after another, which is why TearDown has to remove the
        // folder.
        dir = fs::temp_directory_path() / ("lexigrid-generate-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `args` are already shell-quoted where needed.
    Outcome Generate(const std::string& args) {
        // LEXIGRID_EXECUTABLE must be a string literal, since it is joined to its neighbours at
        // compile time. The single quotes let paths hold spaces, but no path may hold a single
        // quote itself. Standard input is /dev/null, so a command that reads it meets the end at
        // once instead of waiting.
        const std::string command = "XDG_DATA_HOME='" + dir.string() + "' '" LEXIGRID_EXECUTABLE "' generate " + args +
                                    " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
        // std::system returns a wait status, not the exit code, so it has to be unpacked; a shell
        // that did not exit normally is reported as -1.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }

    fs::path dir;
};

TEST_F(GenerateCommand, WithoutOptionsPrintsAnUpperCaseGridAndItsWords) {
    const Outcome r = Generate("--seed 11");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    for (int row = 0; row < 10; ++row) {
        ASSERT_TRUE(std::getline(lines, line));
        // Ten letters with one separator between neighbours make 10 + 9 = 19 characters, which
        // puts the letters at the even indices 0 to 18.
        ASSERT_EQ(line.size(), 19u) << line;
        for (size_t i = 0; i < line.size(); i += 2) EXPECT_TRUE(line[i] >= 'A' && line[i] <= 'Z') << line;
    }
    EXPECT_NE(r.out.find("\nWords ("), std::string::npos);
    EXPECT_EQ(Generate("--seed 11").out, r.out) << "a seed makes the board reproducible";
}

TEST_F(GenerateCommand, JsonBoardsOnePerLineInTheSaveLayout) {
    for (const char* algo : {"classic", "linescan25", "linescan50"}) {
        // Rows and columns differ on purpose: with 8 by 9, a board that swaps them fails the size
        // checks below.
        const Outcome r = Generate(
            std::string("--format json --count 3 --rows 8 --cols 9 --words sun,moon,star,comet --algo ") + algo);
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream lines(r.out);
        std::string line;
        int boards = 0;
        while (std::getline(lines, line)) {
            ++boards;
            // ordered_json keeps the keys in the order they were written; plain json would sort
            // them and the layout check would no longer see the program's order.
            const auto board = nlohmann::ordered_json::parse(line);
            std::vector<std::string> keys;
            for (const auto& item : board.items()) keys.push_back(item.key());
            EXPECT_EQ(keys, (std::vector<std::string>{"rowSize", "columnSize", "usedWords", "boardCharacters",
                                                      "wordPlacements"}));
            EXPECT_EQ(board["rowSize"], 8);
            ASSERT_EQ(board["boardCharacters"].size(), 8u);
            EXPECT_EQ(board["boardCharacters"][0].size(), 9u);
            EXPECT_EQ(board["wordPlacements"].size(), board["usedWords"].size());
            for (const auto& p : board["wordPlacements"]) {
                const std::string word = p["word"], start = p["startingPosition"];
                // The position is text of the form row-column, counted from zero: "3-5" starts at
                // row 3, column 5.
                int row = std::stoi(start.substr(0, start.find('-'))),
                    col = std::stoi(start.substr(start.find('-') + 1));
                std::string span;
                for (size_t k = 0; k < word.size(); ++k) {
                    // Cells hold character codes, so each is turned back into a char while the
                    // walk moves one step per letter in the recorded direction.
                    span += static_cast<char>(board["boardCharacters"][row][col].get<int>());
                    row += p["verticalDirection"].get<int>();
                    col += p["horizontalDirection"].get<int>();
                }
                // A word may also be read against its recorded direction: for SUN, a span of NUS
                // passes because its reverse matches.
                EXPECT_TRUE(span == word || std::string(span.rbegin(), span.rend()) == word) << algo << " " << word;
            }
        }
        // Without this count, empty output would skip the loop and pass.
        EXPECT_EQ(boards, 3) << algo;
    }
}

TEST_F(GenerateCommand, SvgPageWithSolutionToAFile) {
    const fs::path out = dir / "puzzle.svg";
    // The quotes keep the shell from treating & as an operator; the page must then carry it
    // escaped as &amp; to stay valid XML.
    Outcome r =
        Generate("--format svg --solution --theme 'Sky & Space' --words sun,moon,star --out '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string svg = Slurp(out);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("Sky &amp; Space"), std::string::npos);
    EXPECT_NE(svg.find("<line "), std::string::npos);
    EXPECT_NE(svg.find(">MOON</text>"), std::string::npos);

    // With several boards the number goes before the extension, so puzzle.svg becomes puzzle-1.svg
    // and puzzle-2.svg. The puzzle.svg of the first run is still in the folder here.
    r = Generate("--format svg --count 2 --words sun,moon --out '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "puzzle-1.svg"));
    EXPECT_TRUE(fs::exists(dir / "puzzle-2.svg"));
}

TEST_F(GenerateCommand, BadInputGivesOneLineAndStatusTwo) {
    const std::string missing = "'" + (dir / "missing.txt").string() + "'";
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the program reads it.
    std::ofstream(dir / "empty.txt") << "\n\n";
    const std::string empty = "'" + (dir / "empty.txt").string() + "'";
    // Some rows are less plain than others: the seed is above 2^64 - 1, the bare --rows lacks its
    // value, two SVG pages have no --out to be numbered from, /dev/zero never ends and so cannot
    // be read to its end, and the last row gives a folder as the filter file.
    const std::string cases[] = {"--rows 0",
                                 "--cols -3",
                                 "--rows ten",
                                 "--rows 100000",
                                 "--words ''",
                                 "--words ,,",
                                 "--words-file " + missing,
                                 "--words-file " + empty,
                                 "--filter-file " + missing,
                                 "--bogus",
                                 "--algo fastest",
                                 "--format pdf",
                                 "--count 0",
                                 "--fill ''",
                                 "--seed 99999999999999999999",
                                 "--timeout-ms x",
                                 "--jobs 0",
                                 "--jobs many",
                                 "--rows",
                                 "--format svg --count 2",
                                 "stray",
                                 "--words-file /dev/zero",
                                 "--filter-file '" + dir.string() + "'"};
    for (const auto& args : cases) {
        const Outcome r = Generate(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("lexigrid generate: ", 0), 0u) << r.err;
    }
}

TEST_F(GenerateCommand, AnyNumberOfJobsWritesTheSameBoardsInOrder) {
    // Neither 40 nor 30 boards divide evenly among 7 jobs, so the comparison also covers an uneven
    // split.
    const std::string runs[] = {"--count 40 --rows 12 --cols 12", "--count 30 --format json --algo linescan50",
                                "--count 40 --format json --level 12"};
    for (const auto& run : runs) {
        const Outcome one = Generate(run + " --seed 5 --jobs 1");
        ASSERT_EQ(one.status, 0) << run << ": " << one.err;
        // Two empty outputs would compare equal, so the reference run must have printed something.
        ASSERT_FALSE(one.out.empty());
        for (const char* jobs : {"2", "7"}) {
            const Outcome many = Generate(run + " --seed 5 --jobs " + jobs);
            EXPECT_EQ(many.status, 0) << many.err;
            EXPECT_EQ(many.out, one.out) << run << " --jobs " << jobs;
        }
        const fs::path file = dir / "boards.out";
        const Outcome toFile = Generate(run + " --seed 5 --jobs 3 --out '" + file.string() + "'");
        EXPECT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(Slurp(file), one.out) << run;
        EXPECT_FALSE(fs::exists(file.string() + ".partial"));
    }
    // The levels' themes rotate in board order: none comes back within the game's interval.
    const Outcome levels = Generate("--count 40 --format json --level 12 --seed 204 --jobs 7");
    ASSERT_EQ(levels.status, 0) << levels.err;
    std::vector<std::string> themes;
    std::istringstream lines(levels.out);
    for (std::string line; std::getline(lines, line);)
        themes.push_back(nlohmann::json::parse(line).value("themeName", ""));
    ASSERT_EQ(themes.size(), 40u);
    // Each board is compared with the nine after it, so any ten in a row must have different
    // themes: board 1 is checked against boards 2 to 10, while board 11 may repeat its theme. A
    // missing themeName reads as empty and fails as soon as two of them are that close.
    for (size_t i = 0; i < themes.size(); ++i)
        for (size_t j = i + 1; j < std::min(themes.size(), i + 10); ++j)
            EXPECT_NE(themes[i], themes[j]) << "boards " << i + 1 << " and " << j + 1;
    // A board that cannot be made fails the command the same way with any number of jobs, and a
    // file given with --out is not written.
    std::ofstream(dir / "a.txt") << "a\n";
    for (const char* jobs : {"1", "4"}) {
        const fs::path file = dir / "never.out";
        // The only fill letter is itself a filter word, so a finished board cannot avoid it.
        const Outcome failed =
            Generate("--words sun,moon --fill a --count 20 --filter-file '" + (dir / "a.txt").string() + "' --jobs " +
                     jobs + " --out '" + file.string() + "'");
        EXPECT_EQ(failed.status, 1) << jobs;
        EXPECT_NE(failed.err.find("no board"), std::string::npos) << failed.err;
        EXPECT_FALSE(fs::exists(file)) << jobs;
        EXPECT_FALSE(fs::exists(file.string() + ".partial")) << jobs;
    }
}

TEST_F(GenerateCommand, WordsThatCannotBePlacedAreReported) {
    std::ofstream(dir / "filter.txt") << "xyz\n";
    // abcdefghijkl has 12 letters and the longest side has 5 cells, while axyzb would fit but
    // contains xyz. With --allow-missing both are dropped and the run still succeeds with SUN
    // alone. The report groups words by reason, so their order differs from the command line.
    const Outcome r =
        Generate("--allow-missing --rows 5 --cols 5 --timeout-ms 20 --words sun,abcdefghijkl,axyzb --filter-file '" +
                 (dir / "filter.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("could not place axyzb (holds a filter word); abcdefghijkl (longer than the grid's 5 cells)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("Words (1): SUN"), std::string::npos) << r.out;
}

}  // namespace
