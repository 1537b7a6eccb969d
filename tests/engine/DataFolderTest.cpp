#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"
#include "support/ScratchMount.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Application::chosenPersistentDataPath();
        // The process id keeps test programs running side by side out of each other's folder; a
        // leftover from an earlier process with the same id is removed first.
        dir = fs::temp_directory_path() / ("lexigrid-datafolder-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Application::SetPersistentDataPath(previous);
        fs::remove_all(dir);
    }
    fs::path dir, previous;
};

// Each row makes the data folder unusable in one way; the start-up check must say so.
TEST_F(DataFolderTest, AnUnusableFolderIsSaidAtStartUp) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path& mount, const fs::path& data)> fault;
        const char* said;
    };
    const Case cases[] = {
        {"usable", [](const fs::path&, const fs::path&) { return true; }, ""},
        {"a file",
         [](const fs::path&, const fs::path& data) {
             fs::remove_all(data);
             return static_cast<bool>(std::ofstream(data) << "x");
         },
         "is not a folder"},
        {"read-only", [](const fs::path& mount, const fs::path&) { return testsupport::RemountReadOnly(mount); },
         "cannot be written (Read-only file system)"},
        {"full disk", [](const fs::path&, const fs::path& data) { return !testsupport::FillDisk(data).empty(); },
         "is full"},
    };
    for (const Case& c : cases) {
        // The callback hands its verdict back as text: empty for success, otherwise what went
        // wrong.
        const std::string outcome = testsupport::InScratchMount(256 << 10, [&](const fs::path& mount) -> std::string {
            const fs::path data = mount / "data";
            Application::SetPersistentDataPath(data);
            if (!c.fault(mount, data)) return "could not make the fault happen";
            // Set again after the fault, with false, the form that MadeOnFirstUseAndPrivate shows
            // does not create the folder, so the check meets the fault as it was made.
            Application::SetPersistentDataPath(data, false);
            const std::string said = Application::CheckPersistentDataFolder();
            // A row with an expected text needs it somewhere in the message; a row without one
            // needs no message at all.
            if (*c.said ? said.find(c.said) == std::string::npos : !said.empty()) return "said: '" + said + "'";
            return {};
        });
        // A skip leaves the whole test, so the remaining rows are not tried either.
        if (outcome.rfind("skip:", 0) == 0) GTEST_SKIP() << outcome;
        EXPECT_EQ(outcome, "") << c.name;
    }
}

TEST_F(DataFolderTest, MadeOnFirstUseAndPrivate) {
    const fs::path data = dir / "deep" / "data";
    Application::SetPersistentDataPath(data, false);
    EXPECT_FALSE(fs::exists(data));
    // Asking for the planned path must not touch the disk; persistentDataPath below is the call
    // that creates the folder, including the missing parent "deep".
    EXPECT_EQ(Application::plannedPersistentDataPath(), data);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Application::persistentDataPath(), data);
    // The mask drops bits such as setuid and sticky, leaving the nine access bits to equal 0700.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(DataFolderTest, WithoutHomeTheFolderIsNeverASharedName) {
    // Run in a child: the environment and the default folder are the process's own.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        Application::SetPersistentDataPath({}, false);
        // The account's home folder, or (without one) a fresh private folder: never one shared name.
        const fs::path chosen = Application::plannedPersistentDataPath();
        const bool own = chosen != fs::temp_directory_path() / "lexigrid" && !chosen.empty();
        // Read from the account file as the C library's own lookup finds it.
        const passwd* account = ::getpwuid(::getuid());
        const bool home = !account || !account->pw_dir || account->pw_dir[0] != '/' ||
                          chosen == fs::path(account->pw_dir) / ".local" / "share" / "lexigrid";
        ::_exit(own && home ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Two processes: the one that holds the folder keeps it; the second is told another game runs there.
TEST_F(DataFolderTest, ASecondGameOnTheFolderIsRefused) {
    Application::SetPersistentDataPath(dir);
    // The child uses ready to tell that it has tried the lock, and release keeps it alive until
    // the parent has tried too. The fork comes before any locking, so the lock belongs to the
    // child alone.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string why;
        const bool held = Application::LockPersistentDataFolder(why);
        (void)!::write(ready[1], held ? "1" : "0", 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, '1');
    std::string why;
    // Must stay between the read above and the write to release, while the child still holds the
    // folder.
    EXPECT_FALSE(Application::LockPersistentDataFolder(why));
    EXPECT_NE(why.find("another Lexigrid is running on the data folder"), std::string::npos) << why;
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    why.clear();
    // The child never unlocks; its exit frees the folder, so waitpid has to come before this
    // attempt.
    EXPECT_TRUE(Application::LockPersistentDataFolder(why)) << why;  // free again once the first has gone
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

// A link or a FIFO at the lock's name would let a second game in (each opening its own file) or hold this
// one: the game is not started, and says why in one line.
TEST_F(DataFolderTest, ALinkOrFifoAtTheLockIsRefused) {
    const fs::path outside = dir.string() + "-outside";
    std::ofstream(outside) << "keep me";
    fs::path lock;
    const std::pair<const char*, std::function<void()>> plants[] = {
        {"link", [&] { fs::create_symlink(outside, lock); }},
        {"dangling link", [&] { fs::create_symlink(outside.string() + "-missing", lock); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    };
    for (const auto& [kind, plant] : plants) {
        // A folder of its own: this process holds the lock of the one before.
        Application::SetPersistentDataPath(dir / kind);
        lock = dir / kind / engine::DataFolderFiles::kLock;
        plant();
        std::string why;
        EXPECT_FALSE(Application::LockPersistentDataFolder(why)) << kind;
        EXPECT_EQ(why.rfind("Refused a", 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_FALSE(fs::exists(outside.string() + "-missing")) << kind;
        fs::remove(lock);
    }
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
    fs::remove(outside);
}

TEST(DataFolderFiles, TemporariesAreTheWritersOwnNamesOnly) {
    using engine::DataFolderFiles;
    for (const char* name :
         {".save_data.json~a1B2c3", ".write-check-Zz09xy", ".remote_config.json~abcdef", ".ProtectedPrefs.key~QWERTY"})
        EXPECT_TRUE(DataFolderFiles::IsTemporary(name)) << name;
    for (const char* name : {"save_data.json", ".save_data.json~", ".save_data.json~abcdefg", ".mine.json~abcdef",
                             "save_data.json~abcdef", ".write-check-", ".save_data.json.abcdef", ".push~abcdef"})
        EXPECT_FALSE(DataFolderFiles::IsTemporary(name)) << name;
    // Every name is there once, the database companions too.
    std::set<std::string> names;
    for (const auto& entry : DataFolderFiles::All()) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    for (const char* name : {"save_data.json", "events.sqlite-wal", "PlayerPrefs.sqlite-shm", "lexigrid.lock", "push"})
        EXPECT_TRUE(names.count(name)) << name;
}

// At start-up, under the lock: what killed runs left behind goes, strangers at our names are set aside,
// everything else (and everything outside) stays.
TEST_F(DataFolderTest, TidyingAtStartSweepsTemporariesAndSetsStrangersAside) {
    using engine::DataFolderFiles;
    const fs::path outside = dir.string() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside / "mine.json") << "keep";
    const auto write = [](const fs::path& p) { std::ofstream(p) << "x"; };
    for (const char* ours : {".save_data.json~Ab12Cd", ".write-check-9xYz01", ".remote_config.json~000000"})
        write(dir / ours);
    for (const char* kept : {"notes.txt", ".mine.json~abcdef", "save_data.json.unreadable-1", "save_data.json"})
        write(dir / kept);
    fs::create_directories(dir / "push");
    write(dir / "push" / "1-2.tmp");  // being written right now: left to its writer
    write(dir / "push" / "3-4.tmp");
    fs::last_write_time(dir / "push" / "3-4.tmp", fs::file_time_type::clock::now() - std::chrono::minutes(5));
    fs::create_symlink(outside, dir / "remote_config.json");
    ASSERT_EQ(::mkfifo((dir / "events.sqlite-wal").c_str(), 0600), 0);
    fs::create_directory(dir / "ProtectedPrefs.key");

    EXPECT_EQ(DataFolderFiles::TidyAtStart(dir), 3 + 1 + 3);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"notes.txt", ".mine.json~abcdef", "save_data.json.unreadable-1",
                                           "save_data.json", "push", "remote_config.json.refused-1",
                                           "events.sqlite-wal.refused-1", "ProtectedPrefs.key.refused-1"}));
    EXPECT_TRUE(fs::exists(dir / "push" / "1-2.tmp"));
    EXPECT_FALSE(fs::exists(dir / "push" / "3-4.tmp"));
    EXPECT_TRUE(fs::is_symlink(dir / "remote_config.json.refused-1"));
    EXPECT_TRUE(fs::exists(outside / "mine.json"));

    // A link at the push folder's name sweeps nothing where it leads.
    fs::remove_all(dir / "push");
    write(outside / "5-6.tmp");
    fs::last_write_time(outside / "5-6.tmp", fs::file_time_type::clock::now() - std::chrono::minutes(5));
    fs::create_symlink(outside, dir / "push");
    DataFolderFiles::TidyAtStart(dir);
    EXPECT_TRUE(fs::exists(outside / "5-6.tmp"));
    EXPECT_TRUE(fs::exists(outside / "mine.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "push.refused-1"));
    fs::remove_all(outside);
}

}  // namespace
