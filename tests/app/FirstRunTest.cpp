/*
 * Runs the program with whole command lines through ProgramRun::Of and checks the exit status,
 * standard output and standard error that come back. The tests share no state, and where two runs
 * must agree, a fixed seed lets their full output be compared. Status 0 is expected for success, 2
 * for a rejected option value and 1 when no given word can be used.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ProgramRun.h"

namespace {

// Without a newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(FirstRun, HelpFitsEightyColumns) {
    for (const char* args : {"--help", "generate --help", "play --help", "ui-gallery --help", "words --help"}) {
        const ProgramRun r = ProgramRun::Of(args);
        ASSERT_EQ(r.status, 0) << args;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << args << ": " << line;
    }
}

TEST(FirstRun, OneSeedGivesEveryLevelItsOwnDraw) {
    // Levels 10, 14, 18 and 22 share a difficulty row; under one seed they must still differ.
    std::set<std::string> themes;
    for (const char* level : {"10", "14", "18", "22"}) {
        const ProgramRun r = ProgramRun::Of(std::string("generate --seed 7 --level ") + level);
        ASSERT_EQ(r.status, 0) << r.err;
        themes.insert(FirstLine(r.out));
        EXPECT_EQ(ProgramRun::Of(std::string("generate --seed 7 --level ") + level).out, r.out) << "reproducible";
    }
    // Four levels give at most four different first lines, so one repeat is tolerated and two are
    // not.
    EXPECT_GE(themes.size(), 3u);
}

TEST(FirstRun, AnySixtyFourBitSeed) {
    const ProgramRun negative = ProgramRun::Of("generate --seed -1 --words sun,moon");
    ASSERT_EQ(negative.status, 0) << negative.err;
    // -1 and 18446744073709551615 (2^64 - 1) are the same 64 bits, so both must draw the same
    // board; 2^64 is the first value refused.
    EXPECT_EQ(ProgramRun::Of("generate --seed 18446744073709551615 --words sun,moon").out, negative.out);
    const ProgramRun tooLarge = ProgramRun::Of("generate --seed 18446744073709551616");
    EXPECT_EQ(tooLarge.status, 2);
    EXPECT_NE(tooLarge.err.find("from -9223372036854775808 to 18446744073709551615"), std::string::npos)
        << tooLarge.err;
}

TEST(FirstRun, WordsAreListedOnceAndOnlyLettersAreHidden) {
    const ProgramRun r = ProgramRun::Of("generate --seed 3 --allow-missing --words DOG,dog,r2d2,don\\'t,cat");
    ASSERT_EQ(r.status, 0) << r.err;
    // If the list is missing, substr throws out_of_range on npos, which gtest reports as a
    // failure.
    const std::string list = r.out.substr(r.out.find("Words ("));
    EXPECT_EQ(list.rfind("Words (2): ", 0), 0u) << r.out;
    EXPECT_NE(list.find("DOG"), std::string::npos) << r.out;
    EXPECT_NE(list.find("CAT"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("could not place r2d2, don't (not letters of the fill alphabet)"), std::string::npos) << r.err;
    // Letters the fill alphabet names are letters, whatever they are.
    EXPECT_EQ(ProgramRun::Of("generate --seed 3 --fill 0123456789 --words 2024,1999").status, 0);
    // The same digits without --fill are not letters, which leaves nothing to hide.
    EXPECT_EQ(ProgramRun::Of("generate --words 2024,1999").status, 1);
}

TEST(FirstRun, LevelOptionsNameTheirValues) {
    const ProgramRun category = ProgramRun::Of("generate --seed 1 --category lexigridmostused --difficulty easy");
    EXPECT_EQ(category.status, 0) << category.err;
    const ProgramRun wrong = ProgramRun::Of("generate --category LexigridMostUsed --difficulty hardest");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("(Easy, Normal, Medium, First Steps, Hard, Expert)"), std::string::npos) << wrong.err;
    const ProgramRun unknown = ProgramRun::Of("generate --category Animals --difficulty 1");
    EXPECT_NE(unknown.err.find("LexigridMostUsed, LexigridLessUse, LexigridRareUse, ftue (any case)"),
              std::string::npos)
        << unknown.err;
}

}  // namespace
