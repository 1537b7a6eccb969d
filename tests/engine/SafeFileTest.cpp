#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "engine/base/SafeFile.h"

namespace {

namespace fs = std::filesystem;
using engine::FileAccess;
using engine::OutputFile;
using engine::SafeFile;

// Follows links and reads to the end of the file; a file that cannot be opened gives an empty
// string. On a FIFO it blocks until a writer has opened it and closed it again.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses lstat, so a link is reported as a link and not as what it points to. The result holds both
// type and permission bits, which callers mask with S_IFMT or 0777.
mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info.st_mode;
}

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Ids are reused, hence
        // the removal of an old folder before creating this one.
        dir = fs::temp_directory_path() / ("lexigrid-safefile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        outside = dir / "outside";
        std::ofstream(outside) << "keep me";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Nothing but the expected names is left in the folder (no temporary files).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir, outside;
};

// Each row plants something at the target name; the write must land where a Unix tool's would.
TEST_F(SafeFileTest, TargetsAreReplacedOnlyWhenRegularAndLinksAreFollowed) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> plant;  // returns where the bytes must end up
        mode_t expectedType;
    };
    const Case cases[] = {
        {"new file", [](const fs::path& p) { return p; }, S_IFREG},
        {"regular file",
         [](const fs::path& p) {
             // The longer old text would leave a visible tail if the write went over it without
             // cutting it off.
             std::ofstream(p) << "old content that is longer than the new";
             return p;
         },
         S_IFREG},
        {"symlink to a file",
         [this](const fs::path& p) {
             fs::create_symlink(outside, p);
             return outside;
         },
         S_IFLNK},
        {"dangling symlink",
         [this](const fs::path& p) {
             // The link's destination does not exist yet; the write has to create it there and
             // leave the link in place.
             fs::create_symlink(dir / "made-through-link", p);
             return dir / "made-through-link";
         },
         S_IFLNK},
    };
    for (const auto& c : cases) {
        const fs::path target = dir / "target";
        // Clears the name first, since create_symlink fails when something already has it.
        fs::remove(target);
        const fs::path lands = c.plant(target);
        OutputFile::WriteAll(target, "new");
        EXPECT_EQ(Slurp(lands), "new") << c.name;
        // Looks at the name itself: a link that was replaced by a regular file would show S_IFREG
        // here.
        EXPECT_EQ(ModeOf(target) & S_IFMT, c.expectedType) << c.name;
        fs::remove(target);
        // In the symlink row this deletes outside, which is why the next line writes it again for
        // later rows and the final listing.
        if (lands != target) fs::remove(lands);
        std::ofstream(outside) << "keep me";
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"outside"}));
}

TEST_F(SafeFileTest, DevicesAndFifosAreWrittenIntoNeverReplaced) {
    // A link to /dev/null stands for a device node: replacing it would need no privilege here.
    const fs::path device = dir / "device";
    fs::create_symlink("/dev/null", device);
    OutputFile::WriteAll(device, "discarded");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO normally blocks until the other end is opened too, so reader and writer need
    // separate threads.
    std::thread reader([&] { received = Slurp(fifo); });
    OutputFile::WriteAll(fifo, "through the pipe");
    // Joining also makes it valid to read received from this thread.
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(), (std::vector<std::string>{"device", "fifo", "outside"}));
}

TEST_F(SafeFileTest, WriteErrorsAreReportedAndLeaveTheTarget) {
    // /dev/full fails every write, as a full disk does.
    EXPECT_THROW(OutputFile::WriteAll("/dev/full", "x"), std::system_error);
    const fs::path full = dir / "full";
    fs::create_symlink("/dev/full", full);
    try {
        OutputFile::WriteAll(full, std::string(200000, 'x'));
        ADD_FAILURE() << "a full device took the bytes";
    } catch (const std::system_error& e) {
        // Compares with the portable condition, which ENOSPC maps to.
        EXPECT_EQ(e.code(), std::errc::no_space_on_device);
    }
    EXPECT_THROW(OutputFile::WriteAll(dir, "x"), std::system_error);  // a folder
    EXPECT_THROW(OutputFile::WriteAll(dir / "no" / "such", "x"), std::system_error);
    EXPECT_THROW(OutputFile::WriteAll("", "x"), std::system_error);
    {
        // Goes out of scope without a commit, so the old text must survive and no temporary file
        // may remain.
        OutputFile dropped(outside);
        dropped.Write("never committed");
    }
    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_EQ(Names(), (std::vector<std::string>{"full", "outside"}));
}

TEST_F(SafeFileTest, ModesFollowTheUmaskOrStayPrivateAndReplacedFilesKeepTheirs) {
    // Fixes the mask so the result does not depend on the environment: 0666 without 022 gives
    // 0644. The mask belongs to the whole process and is put back before the checks.
    const mode_t old = ::umask(022);
    OutputFile::WriteAll(dir / "shared", "s");
    OutputFile::WriteAll(dir / "private", "p", FileAccess::Private);
    ::chmod(outside.c_str(), 0640);
    // A new file would get 0644 under this mask, so 0640 shows that the mode was carried over from
    // the replaced file.
    OutputFile::WriteAll(outside, "replaced");
    ::umask(old);
    EXPECT_EQ(ModeOf(dir / "shared") & 0777, 0644u);
    EXPECT_EQ(ModeOf(dir / "private") & 0777, 0600u);
    EXPECT_EQ(ModeOf(outside) & 0777, 0640u);
}

TEST_F(SafeFileTest, ANameAtTheLengthLimitStillGetsATemporaryFile) {
    // The name already has the greatest length allowed, so a temporary name formed by adding to it
    // would be rejected.
    const fs::path target = dir / std::string(NAME_MAX, 'n');
    OutputFile::WriteAll(target, "long");
    EXPECT_EQ(Slurp(target), "long");
    // The target and outside, with no temporary file beside them.
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(SafeFileTest, StandardOutputIsDash) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A child process has its own descriptor table, so pointing standard output at the pipe leaves
    // the test runner's output alone. It leaves through _exit, which skips exit handlers and does
    // not flush stdio buffers copied from the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        try {
            OutputFile::WriteAll(OutputFile::kStandardOutput, "to stdout");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[64];
    // The parent has closed its write end by now, so a child that writes nothing gives end of file
    // here and not an endless wait.
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A read that fails returns -1, which must not become a huge length.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "to stdout");
    EXPECT_FALSE(fs::exists(dir / "-"));
}

// Fixed names (stored formats, logs) never lead a write out of the folder through a planted link.
TEST_F(SafeFileTest, FixedNamesNeverFollowAPlantedLink) {
    const fs::path temp = dir / "gde.savetemp";
    fs::create_symlink(outside, temp);
    // Unlike WriteAll, which writes through a link, this puts a regular file in the link's place.
    SafeFile::WriteFresh(temp, "fresh", FileAccess::Private, true);
    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_EQ(ModeOf(temp) & S_IFMT, S_IFREG);
    EXPECT_EQ(ModeOf(temp) & 0777, 0600u);
    EXPECT_EQ(Slurp(temp), "fresh");
    EXPECT_THROW(SafeFile::WriteFresh(dir.string(), "x", FileAccess::Private, false), std::system_error);

    const fs::path log = dir / "crash_reports.jsonl";
    fs::create_symlink(outside, log);
    // Appending neither follows nor replaces the link: it throws, and the link has to be removed
    // before the name can be used.
    EXPECT_THROW(SafeFile::OpenAppend(log, FileAccess::Private), std::system_error);
    EXPECT_EQ(Slurp(outside), "keep me");
    fs::remove(log);
    // The name is free now, so the log is created, with private permissions. The caller owns the
    // descriptor and closes it.
    int fd = SafeFile::OpenAppend(log, FileAccess::Private);
    SafeFile::WriteFully(fd, "line\n", log);
    ::close(fd);
    EXPECT_EQ(Slurp(log), "line\n");
    EXPECT_EQ(ModeOf(log) & 0777, 0600u);
}

// What stands at a name of the data folder instead of a regular file, made by each row's plant.
struct Stranger {
    const char* kind;
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
};
const Stranger kStrangers[] = {
    {"a link to an outside file", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
    {"a dangling link",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + "-missing", at); }},
    {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
};

// Runs `operation` in a child process; true when it ended within a few seconds (a FIFO opened for use
// would leave it waiting for ever). The child's exit status is 0 when the operation threw the refusal.
bool EndsRefused(const std::function<void()>& operation, bool& refused) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            operation();
        } catch (const std::system_error& e) {
            ::_exit(e.code().category() == SafeFile::RefusedCategory() ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(1);
    }
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

// Every way of using a file of the data folder refuses each stranger at its name: nothing waits, nothing
// outside the folder is created or changed, and the stranger stays as it was.
TEST_F(SafeFileTest, OwnFilesAreRegularFilesOrRefused) {
    const std::pair<const char*, std::function<void(const std::string&)>> uses[] = {
        {"ReadOwn", [](const std::string& path) { SafeFile::ReadOwn(path); }},
        {"ReplaceOwn", [](const std::string& path) { SafeFile::ReplaceOwn(path, "new"); }},
        {"OpenAppend", [](const std::string& path) { ::close(SafeFile::OpenAppend(path, FileAccess::Private)); }},
        {"CheckOwn", [](const std::string& path) { SafeFile::CheckOwn(path); }},
        {"PrepareOwn", [](const std::string& path) { SafeFile::PrepareOwn(path); }},
    };
    const fs::path at = dir / "save_data.json";
    for (const auto& stranger : kStrangers) {
        for (const auto& [use, operation] : uses) {
            stranger.plant(at, outside);
            const auto before = ModeOf(at) & S_IFMT;
            bool refused = false;
            EXPECT_TRUE(EndsRefused([&, &operation = operation] { operation(at.string()); }, refused))
                << use << " waits on " << stranger.kind;
            EXPECT_TRUE(refused) << use << " took " << stranger.kind;
            EXPECT_EQ(Slurp(outside), "keep me") << use << " through " << stranger.kind;
            EXPECT_FALSE(fs::exists(outside.string() + "-missing")) << use << " through " << stranger.kind;
            EXPECT_EQ(ModeOf(at) & S_IFMT, before) << use << " on " << stranger.kind;
            EXPECT_EQ(Names(), (std::vector<std::string>{"outside", "save_data.json"})) << use;
            fs::remove(at);
        }
    }
    // The refusal names the path and what stood there.
    fs::create_symlink(outside, at);
    try {
        SafeFile::ReadOwn(at);
        ADD_FAILURE();
    } catch (const std::system_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Refused a link at " + at.string() + ":", 0), 0u) << e.what();
    }
    fs::remove(at);
    // Nothing there: nothing read; a regular file is read, replaced, prepared as it should be.
    EXPECT_EQ(SafeFile::ReadOwn(at), std::nullopt);
    SafeFile::ReplaceOwn(at, "first");
    EXPECT_EQ(SafeFile::ReadOwn(at), "first");
    EXPECT_EQ(ModeOf(at) & 0777, 0600u);
    SafeFile::PrepareOwn(at);
    EXPECT_EQ(Slurp(at), "first");
    SafeFile::PrepareOwn(dir / "fresh.sqlite");
    EXPECT_EQ(ModeOf(dir / "fresh.sqlite") & 0777, 0600u);
}

// A link planted over a file the game keeps writing (while it runs) is not written through.
TEST_F(SafeFileTest, ALinkPlantedOverAnOwnFileIsNotWrittenThrough) {
    const fs::path save = dir / "save_data.json";
    SafeFile::ReplaceOwn(save, "one");
    fs::remove(save);
    fs::create_symlink(outside, save);
    EXPECT_THROW(SafeFile::ReplaceOwn(save, "two"), std::system_error);
    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_EQ(ModeOf(save) & S_IFMT, S_IFLNK);
}

// Setting aside moves what stands at the name (a link itself), never over anything.
TEST_F(SafeFileTest, MoveAsideTakesTheNextFreeName) {
    const fs::path save = dir / "save_data.json";
    fs::create_symlink(outside, save);
    EXPECT_EQ(SafeFile::MoveAside(save, "refused"), save.string() + ".refused-1");
    std::ofstream(save) << "second";
    EXPECT_EQ(SafeFile::MoveAside(save, "refused"), save.string() + ".refused-2");
    EXPECT_EQ(ModeOf(save.string() + ".refused-1") & S_IFMT, S_IFLNK);
    EXPECT_EQ(Slurp(save.string() + ".refused-2"), "second");
    EXPECT_EQ(Slurp(outside), "keep me");
    EXPECT_EQ(SafeFile::MoveAside(save, "refused"), std::nullopt);  // nothing there
}

}  // namespace
