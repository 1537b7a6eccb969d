/*
 * Runs the program with input it must refuse or can only partly serve, and checks its exit status
 * and both output streams. SetUp writes a folder of faulty files, Path names them in the argument
 * strings, and one table holds the cases. Status 2 stands for files, settings or folders that
 * cannot be used, 1 for a board that could not be made with its words, and 0 for success, with a
 * warning when --allow-missing left words out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Input a newcomer gets wrong, or that cannot give what was asked: a clear line and an exit status
// a script can test, never a board that silently lacks words or defaults silently used.
class CommandFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("lexigrid-failure-" + std::to_string(::getpid()));
        fs::create_directories(dir / "folder");
        const char binary[] = "sun\n\0\0\x01\xff\xfe moon\n";  // NULs inside: the length is the array's
        // Less one for the NUL that ends the literal, which is not part of the file.
        std::ofstream(dir / "binary.txt", std::ios::binary) << std::string(binary, sizeof binary - 1);
        // In UTF-8 the byte E9 opens a three-byte character, but a line break follows it, so the
        // text is invalid.
        std::ofstream(dir / "latin1.txt", std::ios::binary) << "caf\xe9\nsun\n";
        std::ofstream(dir / "bad.json") << "{\"services\": ";
        // Valid JSON but an array, where bad.json breaks off in the middle; both must be refused
        // as not being an object.
        std::ofstream(dir / "list.json") << "[1, 2]";
        std::ofstream(dir / "good.json") << "{}";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return "'" + (dir / name).string() + "'"; }

    fs::path dir;
};

TEST_F(CommandFailure, ExitStatusAndOneClearLine) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // A 3x3 grid has 3 rows, 3 columns and 2 diagonals, each read both ways, so a three-letter
    // word has 16 places, short of the 20 needed. The six four-letter words share no letter and
    // need 24 cells where a 4x4 grid has 16. --allow-missing turns status 1 into 0 only if some
    // word was placed.
    const Case cases[] = {
        // Files that are not UTF-8 text.
        {"generate --words-file " + Path("binary.txt"), 2, "not UTF-8 text"},
        {"generate --format svg --words-file " + Path("binary.txt"), 2, "not UTF-8 text"},
        {"generate --words-file " + Path("latin1.txt"), 2, "not UTF-8 text"},
        {"generate --words sun --filter-file " + Path("binary.txt"), 2, "not UTF-8 text"},
        // Words that do not fit.
        {"generate --rows 5 --cols 5 --words sun,abcdefghijkl", 1, "could not place abcdefghijkl"},
        {"generate --rows 5 --cols 5 --words abcdefghijkl", 1, "could not place abcdefghijkl"},
        {"generate --rows 3 --cols 3 --timeout-ms 50 --words pit", 1,
         "could not place pit (a 3x3 grid has 16 places for it, the classic generator needs 20"},
        {"generate --algo linescan50 --seed 1 --rows 4 --cols 4 --timeout-ms 50 --words abcd,efgh,ijkl,mnop,qrst,uvwx",
         1, "could not place abcd, ijkl, mnop, uvwx (--allow-missing"},
        {"generate --allow-missing --rows 5 --cols 5 --words sun,abcdefghijkl", 0, "could not place abcdefghijkl"},
        {"generate --allow-missing --rows 3 --cols 3 --timeout-ms 50 --words pit", 1, "could not place pit (a 3x3"},
        // Settings and resources named on the command line.
        {"--config " + Path("missing.json") + " generate --words sun", 2, "missing.json does not exist"},
        {"--config " + Path("bad.json") + " generate --words sun", 2, "bad.json is not a JSON object"},
        {"--config " + Path("list.json") + " generate --words sun", 2, "list.json is not a JSON object"},
        {"--config " + Path("folder") + " generate --words sun", 2, "is a folder, not a file"},
        {"--assets " + Path("missing") + " generate --words sun", 2,
         "--assets " + (dir / "missing").string() + " does not exist"},
        {"--assets " + Path("good.json") + " generate --words sun", 2, "is not a folder"},
        {"--config " + Path("good.json") + " generate --words sun", 0, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun r = ProgramRun::Of(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "") << c.args;
            continue;
        }
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        // A failed run leaves standard output empty, so a script cannot take part of a board for a
        // result.
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
}

}  // namespace
