#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "support/ScratchMount.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Application::chosenPersistentDataPath();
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
        const std::string outcome = testsupport::InScratchMount(256 << 10, [&](const fs::path& mount) -> std::string {
            const fs::path data = mount / "data";
            Application::SetPersistentDataPath(data);
            if (!c.fault(mount, data)) return "could not make the fault happen";
            Application::SetPersistentDataPath(data, false);
            const std::string said = Application::CheckPersistentDataFolder();
            if (*c.said ? said.find(c.said) == std::string::npos : !said.empty()) return "said: '" + said + "'";
            return {};
        });
        if (outcome.rfind("skip:", 0) == 0) GTEST_SKIP() << outcome;
        EXPECT_EQ(outcome, "") << c.name;
    }
}

TEST_F(DataFolderTest, MadeOnFirstUseAndPrivate) {
    const fs::path data = dir / "deep" / "data";
    Application::SetPersistentDataPath(data, false);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Application::plannedPersistentDataPath(), data);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Application::persistentDataPath(), data);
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
    EXPECT_FALSE(Application::LockPersistentDataFolder(why));
    EXPECT_NE(why.find("another Lexigrid is running on the data folder"), std::string::npos) << why;
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    why.clear();
    EXPECT_TRUE(Application::LockPersistentDataFolder(why)) << why;  // free again once the first has gone
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
