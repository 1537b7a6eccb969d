// The command line against hostile targets and text: each row makes the fault happen (a full device, a
// planted link, a device node, a FIFO, an emoji, a control character, a huge list, a bad argument) and
// says what the program must answer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class HostileInput : public ::testing::Test {
public:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lexigrid-hostile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `script` with sh in the work folder; L stands for the program, the data folder is dir/data.
    Outcome Run(const std::string& script) {
        const std::string command = "cd '" + (dir / "work").string() +
                                    "' && umask 022 && L='" LEXIGRID_EXECUTABLE "' XDG_DATA_HOME='" +
                                    (dir / "data").string() + "' HOME='" + dir.string() + "' sh -c '" + script +
                                    "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }
    fs::path Work(const std::string& name) const { return dir / "work" / name; }

    fs::path dir;
};

mode_t TypeOf(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST_F(HostileInput, TargetsTextAndArgumentsGetTheirAnswer) {
    const std::string longName(250, 'n');
    struct Case {
        std::string script;  // sh; "$L" is the program
        int status;
        std::string message;  // a fragment of standard error; empty: standard error is empty
        std::function<void(HostileInput&, const Outcome&)> check = {};  // further checks, if any
    };
    const Case cases[] = {
        // Write errors are failures.
        {"\"$L\" generate --seed 1 >/dev/full", 1, "No space left on device"},
        {"\"$L\" generate --seed 1 --out /dev/full", 1, "No space left on device"},
        {"\"$L\" --help >/dev/full", 1, "cannot write to standard output"},
        {"\"$L\" generate --help >/dev/full", 1, "cannot write to standard output"},
        // A pure command leaves no trace; its output file gets the usual mode.
        {"\"$L\" generate --seed 1 --out out.txt", 0, "",
         [](HostileInput& t, const Outcome&) {
             EXPECT_EQ(fs::status(t.Work("out.txt")).permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
             EXPECT_FALSE(fs::exists(t.dir / "data")) << "the data folder was made";
             EXPECT_EQ(std::distance(fs::directory_iterator(t.dir / "work"), {}), 1) << "a temporary file is left";
         }},
        // Links are followed to their target; the link stays.
        {"echo old >target && ln -s target link && \"$L\" generate --seed 1 --out link", 0, "",
         [](HostileInput& t, const Outcome&) {
             EXPECT_EQ(TypeOf(t.Work("link")), S_IFLNK);
             EXPECT_NE(Slurp(t.Work("target")).find("Words ("), std::string::npos);
         }},
        // A device node is written into, never replaced (a link to one where mknod is not allowed).
        {"(mknod dev c 1 3 2>/dev/null || ln -s /dev/null dev) && \"$L\" generate --seed 1 --out dev", 0, "",
         [](HostileInput& t, const Outcome&) {
             EXPECT_TRUE(fs::is_character_file(t.Work("dev")));
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
        {"mkfifo pipe && (cat pipe >got &) && \"$L\" generate --seed 1 --out pipe && sleep 0.2", 0, "",
         [](HostileInput& t, const Outcome&) {
             EXPECT_EQ(TypeOf(t.Work("pipe")), S_IFIFO);
             EXPECT_NE(Slurp(t.Work("got")).find("Words ("), std::string::npos);
         }},
        {"\"$L\" generate --seed 1 --out -", 0, "",
         [](HostileInput& t, const Outcome& r) {
             EXPECT_NE(r.out.find("Words ("), std::string::npos);
             EXPECT_FALSE(fs::exists(t.Work("-")));
         }},
        {"printf \"cat\\ndog\\n\" | \"$L\" generate --seed 1 --words-file -", 0, "",
         [](HostileInput&, const Outcome& r) { EXPECT_NE(r.out.find("Words (2)"), std::string::npos) << r.out; }},
        {"\"$L\" generate --seed 1 --out " + longName, 0, "",
         [&](HostileInput& t, const Outcome&) { EXPECT_TRUE(fs::exists(t.Work(longName))); }},
        // Text that is not one code unit per letter, or holds control characters.
        {"\"$L\" generate --words \"cat,\xF0\x9F\x98\x80"
         "ab\"",
         2,
         "'\xF0\x9F\x98\x80"
         "ab' cannot be hidden: U+1F600"},
        {"\"$L\" generate --words \"cafe\xCC\x81,dog\"", 2, "combining mark U+0301"},
        {"printf \"cat\\nd\\016og\\n\" >words && \"$L\" generate --words-file words", 2,
         "'d\\u000Eog' cannot be hidden: holds the control character U+000E"},
        {"\"$L\" generate --words cat,dog --theme \"$(printf \"x\\033[2Jy\")\"", 2,
         "--theme 'x\\u001B[2Jy' holds the control character U+001B",
         [](HostileInput&, const Outcome& r) { EXPECT_EQ(r.err.find('\033'), std::string::npos); }},
        {"\"$L\" generate --words cat,dog --fill \"ab\xF0\x9F\x98\x80\"", 2, "--fill"},
        // A huge list is refused at once rather than worked through.
        {"i=0; while [ $i -lt 150 ]; do echo w$i; i=$((i+1)); done | tr 0-9 a-j >words && \"$L\" generate "
         "--words-file words",
         2, "150 words cannot all be hidden in a 10x10 grid"},
        // Bad arguments are refused with status 2.
        {"\"$L\" --data-dir \"\" generate", 2, "--data-dir needs a path"},
        {"\"$L\" ui-gallery --headless --screenshot \"\"", 2, "--screenshot needs a file name"},
        {"\"$L\" ui-gallery --headless --frames 5abc", 2,
         "--frames must be a whole number from 1 to 100000, not '5abc'"},
        {"\"$L\" ui-gallery --headless --size 64x64abc", 2, "--size needs WxH"},
        // Screenshots follow the same rules as any output.
        {"mkfifo shot && (cat shot >got &) && \"$L\" ui-gallery --headless --size 64x64 --frames 1 --screenshot shot "
         "&& sleep 0.2",
         0, "",
         [](HostileInput& t, const Outcome&) {
             EXPECT_EQ(TypeOf(t.Work("shot")), S_IFIFO);
             EXPECT_EQ(Slurp(t.Work("got")).substr(1, 3), "PNG");
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "work");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "work");
        const Outcome r = Run(c.script);
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "") << c.script;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
        }
        if (c.status != 0) {
            EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.script << "\n" << r.err;
        }
        if (c.check) c.check(*this, r);
    }
}

// Six runs writing one file at once: whichever finishes last, the file is one whole output, never a mix.
TEST_F(HostileInput, ConcurrentRunsOnOneOutputNeverMix) {
    for (int round = 0; round < 3; ++round) {
        const Outcome r = Run(
            "for i in 1 2 3 4 5 6; do \"$L\" generate --seed $i --count 20 --format json --out same.json & done; wait");
        ASSERT_EQ(r.err, "");
        std::istringstream lines(Slurp(Work("same.json")));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded())
                << "round " << round << ": " << line;
        }
        EXPECT_EQ(count, 20);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "work"), {}), 1);
    }
}

}  // namespace
