// The word-content commands of the real program: `words --stats` and the level options of `generate`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 unless the command exits normally, so it cannot be mistaken for an exit code.
    int status = -1;
    std::string out, err;
};

class WordsCommandLine : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() / ("lexigrid-words-cli-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the program through the shell and collects its exit code and both output streams. The
    // arguments are left unquoted so that the shell splits them into words. XDG_DATA_HOME points
    // into the test's own directory, and input comes from /dev/null so that a read ends at once
    // instead of waiting for a terminal.
    Outcome Run(const std::string& args) {
        const std::string command = "XDG_DATA_HOME='" + dir.string() + "' '" LEXIGRID_EXECUTABLE "' " + args + " >'" +
                                    (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        // The result of system is a wait status, not an exit code: on Linux an exit with 2 arrives
        // as 512 and has to be unpacked.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }
    // The count of the "Words (N):" line of a text board.
    static int WordCount(const std::string& out) {
        const auto at = out.find("Words (");
        // The searched text is 7 characters long, so atoi starts at the number and stops at the
        // bracket: "Words (12):" gives 12. A board without that line gives -1, which no expected
        // count matches.
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 7);
    }
};

TEST_F(WordsCommandLine, StatsCountListsAndThemes) {
    const Outcome r = Run("words --stats");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("LexigridMostUsed"), std::string::npos);
    EXPECT_NE(r.out.find("ftue"), std::string::npos);
    const auto at = r.out.find("Big groups: ");
    ASSERT_NE(at, std::string::npos);
    // The label is 12 characters long, so the number starts right behind it.
    EXPECT_GE(std::atoi(r.out.c_str() + at + 12), 150);
    EXPECT_NE(r.out.find("  Dogs "), std::string::npos);
    // A bare command and an extra option are both usage errors, reported with exit code 2.
    EXPECT_EQ(Run("words").status, 2);
    EXPECT_EQ(Run("words --stats --more").status, 2);
}

TEST_F(WordsCommandLine, GenerateBuildsTheGamesLevels) {
    // Level 12 is a hard level of the big groups: the theme heads the board, the row's word count.
    const Outcome hard = Run("generate --level 12 --seed 3");
    ASSERT_EQ(hard.status, 0) << hard.err;
    EXPECT_EQ(WordCount(hard.out), 12) << hard.out;
    EXPECT_NE(hard.out.substr(0, hard.out.find('\n')).size(), 0u) << "a theme heading";
    // Compares the whole output, so the layout as well as the choice of words must depend on the
    // seed alone.
    EXPECT_EQ(Run("generate --level 12 --seed 3").out, hard.out) << "a seed makes the level reproducible";

    const Outcome first = Run("generate --level 0 --seed 4 --format json");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\"rowSize\":6"), std::string::npos) << first.out;

    const Outcome daily = Run("generate --daily --seed 5");
    ASSERT_EQ(daily.status, 0) << daily.err;
    // The daily challenge has the same word count as the hard level above.
    EXPECT_EQ(WordCount(daily.out), 12);

    const Outcome category = Run("generate --category LexigridMostUsed --difficulty Easy --seed 6");
    ASSERT_EQ(category.status, 0) << category.err;
    EXPECT_EQ(WordCount(category.out), 5);
}

TEST_F(WordsCommandLine, GenerateRefusesBadLevelOptions) {
    // The cases cover a negative and a non-numeric level, options that exclude each other, a
    // category or difficulty given without its partner, an unknown category and a difficulty out
    // of range.
    for (const char* args :
         {"--level -1", "--level x", "--level 3 --daily", "--difficulty 2", "--category ftue",
          "--category Nope --difficulty 1", "--category ftue --difficulty 42", "--level 2 --words cat,dog"}) {
        const Outcome r = Run(std::string("generate ") + args);
        EXPECT_EQ(r.status, 2) << args;
        // Exactly one newline means one complete line of error text, with no usage dump after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

}  // namespace
