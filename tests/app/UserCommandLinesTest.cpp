// The command lines a new user types, each with what it must answer: the exit status, standard output
// and standard error (and, where files are made, what the work folder holds afterwards).
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"

namespace {

// "" must be empty, "=TEXT" exactly TEXT, anything else a fragment.
void ExpectText(const std::string& actual, const std::string& wanted, const char* stream, const std::string& script) {
    if (wanted.empty()) EXPECT_EQ(actual, "") << stream << " of: " << script;
    else if (wanted[0] == '=') EXPECT_EQ(actual, wanted.substr(1)) << stream << " of: " << script;
    else EXPECT_NE(actual.find(wanted), std::string::npos) << stream << " of: " << script << "\n" << actual;
}

TEST(UserCommandLines, EachAnswersWithItsStatusAndStreams) {
    struct Case {
        std::string script;  // sh in an empty folder; "$L" is the program
        int status;
        std::string out, err;
        std::string files = "*";  // what the folder holds afterwards, one name a line; "*": not checked
    };
    // Waits (at most five seconds) for the run in the background to have its temporary file, then stops it.
    const std::string stopWhenWriting =
        "i=0; while [ $i -lt 500 ] && ! ls -A | grep -q \"^\\.big\"; do sleep 0.01; i=$((i+1)); done; "
        "kill -TERM $p; wait $p 2>/dev/null; echo $?";
    const Case cases[] = {
        // A given word that cannot be used is named and fails the run unless --allow-missing.
        {"\"$L\" generate --seed 1 --words \"ice cream,cat,dog\"", 1, "",
         "=lexigrid generate: could not place ice cream (holds a space); --allow-missing prints the board without "
         "them\n"},
        {"\"$L\" generate --seed 1 --words \"t-shirt,cat,don't,R2D2,stra\xC3\x9F"
         "e\"",
         1, "",
         "could not place t-shirt, don't, R2D2, stra\xC3\x9F"
         "e (not letters of the fill alphabet)"},
        {"\"$L\" generate --seed 1 --allow-missing --words \"ice cream, cat ,dog\"", 0,
         "Words (2): ", "=lexigrid generate: could not place ice cream (holds a space)\n"},
        {"printf \"cat\\nice cream\\n\" >w && \"$L\" generate --seed 1 --words-file w", 1, "",
         "ice cream (holds a space)"},
        {"\"$L\" generate --words 2024,1999", 1, "", "could not place 2024, 1999 (not letters of the fill alphabet)\n"},
        // Words separated by spaces are not a list.
        {"\"$L\" generate --words \"cat dog bird\"", 2, "",
         "--words lists no word (the list is comma-separated: --words cat,dog,bird)"},
        // A words file saved with a byte-order mark.
        {"printf \"\\357\\273\\277cat\\r\\ndog\\r\\n\" >w && \"$L\" generate --seed 1 --words-file w", 0,
         "Words (2): ", ""},
        // Grids where the classic creator can place no word, and why.
        {"\"$L\" generate --words cat --rows 3 --cols 3 --allow-missing", 1, "",
         "could not place cat (a 3x3 grid has 16 places for it, the classic generator needs 20; try a larger grid or "
         "--algo linescan50)\n"},
        {"\"$L\" generate --seed 1 --rows 1 --cols 10", 1, "", "at least 20 places fit it"},
        {"\"$L\" generate --seed 1 --words cat --rows 3 --cols 3 --algo linescan50", 0, "Words (1): CAT", ""},
        {"\"$L\" generate --help", 0, "at least 20 places", ""},
        // Stopped while writing, a run leaves no temporary file; a day-old one of a killed run is swept.
        {"\"$L\" generate --count 10000 --rows 64 --cols 64 --jobs 1 --out big.txt & p=$!; " + stopWhenWriting, 0,
         "=143\n", "", ""},
        {"touch -d \"2 days ago\" .out.txt~aaaaaa && touch .out.txt~bbbbbb && \"$L\" generate --seed 1 --out out.txt",
         0, "", "", ".out.txt~bbbbbb\nout.txt\n"},
        // A name the kernel leads to a pipe is written straight.
        {"\"$L\" generate --seed 1 --words cat,dog --out /dev/stdout | cat", 0, "Words (2): ", "", ""},
        // A level chooses its grid; format names are taken in any case.
        {"\"$L\" generate --level 3 --rows 20", 2, "", "--rows and --cols cannot be combined with a level"},
        {"\"$L\" generate --seed 1 --words cat,dog --format SVG", 0, "<svg", ""},
        // A headless player accepts the rating prompt; the store page is not handed to the desktop's opener.
        {"mkdir bin && printf \"#!/bin/sh\\ntouch opened\\n\" >bin/xdg-open && chmod +x bin/xdg-open && "
         "printf \"{\\\"app\\\": {\\\"storePageUrl\\\": \\\"https://lexigrid.example/rate\\\"}}\" >c.json && "
         "PATH=\"$PWD/bin:$PATH\" \"$L\" --config c.json --data-dir d play --headless --autoplay --frames 3000 "
         ">/dev/null 2>&1 && grep -c \"Would open https://lexigrid.example/rate\" d/lexigrid.log >/dev/null && ls",
         0, "=bin\nc.json\nd\n", ""},
        // push: usage is an error without arguments; a message without a game waits, and says so.
        {"\"$L\" push", 2, "", "Usage: lexigrid push KEY=VALUE..."},
        {"\"$L\" push --help", 0, "Usage: lexigrid push KEY=VALUE...", ""},
        {"\"$L\" push coins=5", 0, "", "no game is running on"},
    };
    for (const Case& c : cases) {
        std::string files;
        const ProgramRun r = ProgramRun::OfScript(c.script, &files);
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
        ExpectText(r.out, c.out, "standard output", c.script);
        ExpectText(r.err, c.err, "standard error", c.script);
        if (c.files != "*") EXPECT_EQ(files, c.files) << c.script;
    }
}

}  // namespace
