/*
 * Exercises the SQLite settings store through its public calls, then through damage done to its
 * files. The store is shared by the whole process and opens on use, so the fixture closes it,
 * points the data path at a folder named after process and test, and closes it again before
 * deleting the folder. Within a test Close stands in for a restart: what is read afterwards has to
 * come from disk. Error lines are collected to check what a fault reports. The heaviest tests kill
 * a forked writer or run on a scratch mount that is filled or made read-only.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/ScratchMount.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left the store open on its own folder.
        PlayerPrefs::Close();
        dir = fs::temp_directory_path() / ("lexigrid-prefs-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::Debug::SetEcho(false);
        listener = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            // A line may be logged from another thread while a test reads or clears the list.
            std::lock_guard lock(logMutex);
            if (type == engine::LogType::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEcho(true);
        // Closed before the folder goes, so no files are deleted under an open connection.
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }

    fs::path dbPath() const { return dir / PlayerPrefs::kFileName; }

    // Skips the -wal and -shm companions, so one database counts once however many files moved
    // with it. Folders count too, as the entry's type is not looked at. The data folder must
    // exist, or the iterator throws.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (std::string name = entry.path().filename().string();
                name.find(".unreadable-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    // Joins the errors with line breaks. An empty result means none were logged, and the text
    // doubles as the failure message.
    std::string ErrorsText() {
        std::lock_guard lock(logMutex);
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        return all;
    }

    void ClearErrors() {
        std::lock_guard lock(logMutex);
        errors.clear();
    }

    fs::path dir;
    int listener = 0;
    std::mutex logMutex;
    std::vector<std::string> errors;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAndSurviveReopening) {
    // The length is given because a plain C string would end at the zero byte.
    const std::string withNul("a\0b", 3);
    PlayerPrefs::SetInt("int", -42);
    PlayerPrefs::SetInt("max", 2147483647);
    PlayerPrefs::SetFloat("float", 0.1f);
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetString("text", "caf\xC3\xA9");
    PlayerPrefs::SetString("nul", withNul);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("replaced", 1);
    // The same key with another type replaces the first value. GetInt on it must later give its
    // default, not the old 1.
    PlayerPrefs::SetString("replaced", "now a string");
    PlayerPrefs::Close();

    EXPECT_EQ(PlayerPrefs::GetInt("int"), -42);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 0.1f);
    // NaN is unequal even to itself, hence isnan. The default of 5 shows that the stored value
    // came back.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 5.0f)));
    EXPECT_EQ(PlayerPrefs::GetString("text"), "caf\xC3\xA9");
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // An empty string is a stored value, so the default must not take its place.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("replaced"), "now a string");

    // A missing key or a value of another type gives the default.
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("text", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("float", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("replaced", 3), 3);
    EXPECT_EQ(PlayerPrefs::databasePath(), dbPath());
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    // Deleting an absent key must pass quietly, which the check for no errors at the end confirms.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(ErrorsText().empty()) << ErrorsText();
}

TEST_F(PlayerPrefsTest, EachDataFolderHasItsOwnSettings) {
    PlayerPrefs::SetInt("level", 3);
    // The path changes without a Close, so the store has to notice it on the next call and open
    // the other folder's file.
    engine::Application::SetPersistentDataPath(dir / "other");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::SetInt("level", 9);
    EXPECT_EQ(PlayerPrefs::databasePath(), dir / "other" / PlayerPrefs::kFileName);
    engine::Application::SetPersistentDataPath(dir);
    // 3 and not 9: the second folder's write did not reach the first file, whose value was kept
    // through the switch.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
    // Pasted into a statement, this text would end it and empty the table.
    const std::string hostile = "x'); DELETE FROM prefs; --";
    PlayerPrefs::SetInt("keep", 1);
    PlayerPrefs::SetString(hostile, hostile);
    // As SQL this condition would match every row. As data it names a key that does not exist, so
    // both stored values stay.
    PlayerPrefs::DeleteKey("' OR 1=1 --");
    EXPECT_EQ(PlayerPrefs::GetString(hostile), hostile);
    EXPECT_EQ(PlayerPrefs::GetInt("keep"), 1);
}

// Not a database, a truncated database, a directory in the file's place: each is logged, moved aside,
// and a fresh store takes over; rows that can still be read come along.
TEST_F(PlayerPrefsTest, UnreadableDatabaseIsSetAsideAndReplaced) {
    // One kind of damage, applied to the path of a closed database.
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
        // True demands at least one recovered row. False demands nothing about the count.
        bool someRowsReadable;
    };
    const Case cases[] = {
        {"garbage",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(8192, 'G') << "not a database"; },
         false},
        {"torn page",
         [](const fs::path& p) {
             // Opened for reading and writing, since opening for output alone would empty the
             // file.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             // Only the last 4096 bytes are overwritten and the length stays the same, so earlier
             // rows can still be read.
             f.seekp(-4096, std::ios::end);
             f << std::string(4096, '\xff');
         },
         true},
        // A key renamed in place: the table's order is broken, so writes would vanish on lookup.
        {"keys out of order",
         [](const fs::path& p) {
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             std::string bytes((std::istreambuf_iterator<char>(f)), {});
             size_t at = bytes.find("key100");
             ASSERT_NE(at, std::string::npos);
             // Both names are six characters long, so no offset in the file shifts and only the
             // order of keys is wrong.
             f.seekp(static_cast<std::streamoff>(at));
             f << "zzz100";
         },
         true},
        {"directory",
         [](const fs::path& p) {
             fs::remove(p);
             // With something inside, the folder cannot be cleared away by a plain remove.
             fs::create_directories(p / "inside");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case recovered, so the rows counted below belong to this case.
        PlayerPrefs::DeleteAll();
        // 150 values of 200 letters make 30000 bytes, far more than the 4096 overwritten in one
        // case. The letter follows the number: key27 holds 200 times 'b'.
        for (int i = 0; i < 150; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        PlayerPrefs::Close();  // folds the log into the main file
        // A log left beside the file could still hold good copies of the rows and hide the damage.
        ASSERT_FALSE(fs::exists(dbPath().string() + "-wal"));
        c.damage(dbPath());
        ClearErrors();

        // The first call after the damage reopens the store, so the fault is met, logged and
        // handled before this write lands.
        PlayerPrefs::SetInt("after", 5);
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
        EXPECT_NE(ErrorsText().find("[PlayerPrefs] Settings database"), std::string::npos) << ErrorsText();
        EXPECT_EQ(SetAsideFiles().size(), 1u);
        int recovered = 0;
        for (int i = 0; i < 150; ++i) {
            // Stored values consist of letters, so "?" can only mean a lost key. Losing rows is
            // allowed, but a row that returns must be whole.
            std::string v = PlayerPrefs::GetString("key" + std::to_string(i), "?");
            if (v == "?") continue;
            EXPECT_EQ(v, std::string(200, 'a' + i % 26));
            ++recovered;
        }
        if (c.someRowsReadable) {
            EXPECT_GT(recovered, 0);
        }
        PlayerPrefs::Close();
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);  // the replacement is a real file
        PlayerPrefs::Close();
        // The next case again expects exactly one set-aside entry. One of them is a folder, hence
        // remove_all.
        for (const auto& aside : SetAsideFiles()) fs::remove_all(aside);
    }
}

// A log listener (the crash-report relay, say) may use the settings while the store reports a problem.
TEST_F(PlayerPrefsTest, AListenerOfItsErrorsMayUseTheStore) {
    std::ofstream(dbPath(), std::ios::binary) << std::string(4096, 'G');
    int id = engine::Debug::AddListener([](engine::LogType type, const std::string& line) {
        // This call enters the store from inside its own error report. A store that logged while
        // holding a plain mutex would hang here. The prefix test keeps other errors from
        // triggering it.
        if (type == engine::LogType::Error && line.rfind("[PlayerPrefs]", 0) == 0) PlayerPrefs::SetInt("noted", 1);
    });
    // The read meets the bad file, triggers the listener and still has to return its default.
    EXPECT_EQ(PlayerPrefs::GetInt("anything", 4), 4);
    engine::Debug::RemoveListener(id);
    EXPECT_EQ(PlayerPrefs::GetInt("noted"), 1);
}

// The child commits step after step and acknowledges each over a pipe; a SIGKILL at a random moment must
// leave every acknowledged value in place, at most the one unacknowledged step more.
constexpr int kKeys = 48;

// The text can be rebuilt from its step alone, so a damaged value is noticed. The filler varies
// the length: step 301 gives "301:p".
std::string Payload(long step) { return std::to_string(step) + ":" + std::string(step % 300, 'p'); }

// Runs in the forked child and leaves only through _exit or a signal, so the test program's exit
// handlers do not run a second time. A step is acknowledged only after its Set call has returned.
// That order is what lets the parent demand every acknowledged value.
[[noreturn]] void WriterChild(int ackFd, long firstStep) {
    // If the test process dies, the kernel kills the writer too, and no endless child is left
    // behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (long step = firstStep; step < firstStep + 1000000; ++step) {
        int j = static_cast<int>(step % kKeys);
        switch (j % 3) {
            case 0:
                PlayerPrefs::SetInt("int" + std::to_string(j), static_cast<int>(step));
                break;
            case 1:
                // A float holds whole numbers exactly up to 16777216, so steps below that come
                // back unchanged.
                PlayerPrefs::SetFloat("float" + std::to_string(j), static_cast<float>(step));
                break;
            default:
                PlayerPrefs::SetString("str" + std::to_string(j), Payload(step));
                break;
        }
        // A pipe write this small is atomic, so the parent never reads half a step.
        if (write(ackFd, &step, sizeof step) != sizeof step) _exit(1);
    }
    _exit(0);
}

// Turns key j back into the step that wrote it. Gives -1 when nothing is stored and -2 for a
// string that does not match its own step number. No expected value is ever -2, so a torn string
// fails the check.
long StoredStep(int j) {
    switch (j % 3) {
        case 0:
            return PlayerPrefs::GetInt("int" + std::to_string(j), -1);
        case 1:
            return static_cast<long>(PlayerPrefs::GetFloat("float" + std::to_string(j), -1.0f));
        default: {
            std::string key = "str" + std::to_string(j);
            if (!PlayerPrefs::HasKey(key)) return -1;
            std::string v = PlayerPrefs::GetString(key);
            long step = std::atol(v.substr(0, v.find(':')).c_str());
            // The sign is tested first because Payload would turn a negative step into a huge
            // filler length.
            return step >= 0 && v == Payload(step) ? step : -2;
        }
    }
}

TEST_F(PlayerPrefsTest, CommittedValuesSurviveSigkill) {
    // More rounds can be asked for through the environment, and four run otherwise.
    const char* env = std::getenv("LEXIGRID_PREFS_KILL_ROUNDS");
    const int rounds = env ? std::atoi(env) : 4;
    std::mt19937 random(std::random_device{}());
    // Carried from round to round, so step numbers keep growing and values from earlier rounds are
    // checked again.
    long nextStep = 0;
    long totalAcked = 0;
    auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A SQLite connection must not be carried across a fork. The child opens its own.
        PlayerPrefs::Close();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriterChild(fds[1], nextStep);
        }
        // The parent must give up its copy of the write end, or the reads after the kill would
        // never see the end of the pipe and would hang.
        close(fds[1]);
        const long killAfter = std::uniform_int_distribution<long>(1, 120)(random);
        // Starts one below the first step, so acked - nextStep + 1 counts this round's steps: with
        // nextStep 10 and acked 12 it is 3.
        long acked = nextStep - 1;
        long step;
        while (acked - nextStep + 1 < killAfter && read(fds[0], &step, sizeof step) == sizeof step) acked = step;
        // A random extra moment so the kill also lands inside a write, not only between acknowledgements.
        usleep(std::uniform_int_distribution<int>(0, 3000)(random));
        // Acknowledgements already in the pipe outlive the child. The loop below drains them,
        // since those steps were committed as well.
        kill(child, SIGKILL);
        while (read(fds[0], &step, sizeof step) == sizeof step) acked = step;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A writer that exits by itself has met an error or run out of steps, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own";

        sqlite3* db = nullptr;
        // Checked with SQLite directly, before the store opens the file, so the store's own
        // recovery cannot hide damage.
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        char** table = nullptr;
        int rows = 0, columns = 0;
        ASSERT_EQ(sqlite3_get_table(db, "PRAGMA integrity_check", &table, &rows, &columns, nullptr), SQLITE_OK);
        // Entry 0 is the column's heading and entry 1 the first result.
        EXPECT_STREQ(table[1], "ok");
        sqlite3_free_table(table);
        sqlite3_close(db);

        long highest = acked;
        for (int j = 0; j < kKeys; ++j) {
            // Adding kKeys before the second remainder keeps the distance from 0 to 47 even when
            // acked is below j. With acked 100 and key 10 the distance is 42, which gives step 58,
            // and 58 % 48 is 10. With acked 5 and key 10 it gives -38, meaning never written.
            long expected = acked - ((acked - j) % kKeys + kKeys) % kKeys;  // last acked step of key j
            if (expected < 0) expected = -1;
            long stored = StoredStep(j);
            // The child may be killed after a commit but before its acknowledgement, so the one
            // next step is accepted, and only in the key it belongs to.
            bool inFlight = stored == acked + 1 && (acked + 1) % kKeys == j;
            EXPECT_TRUE(stored == expected || inFlight) << "key " << j << " holds " << stored << ", acked " << acked;
            highest = std::max(highest, stored);
        }
        totalAcked += acked - nextStep + 1;
        // Goes past an unacknowledged step that was stored, so no step number is used twice.
        nextStep = highest + 1;
        // The forked child collects errors in its own memory, so this sees only what the parent's
        // reads logged.
        EXPECT_TRUE(ErrorsText().empty()) << ErrorsText();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("acknowledged_writes", std::to_string(totalAcked));
    std::printf("%d kills, %ld acknowledged writes in %.1f s\n", rounds, totalAcked, seconds);
}

}  // namespace

namespace {

// The faults that say nothing about the database itself. Each is made to happen on a file system of the
// test's own: the stored values must still be read, and the file must stay where it is.
TEST_F(PlayerPrefsTest, FullDiskOrReadOnlyFolderKeepsTheDatabaseAndItsValues) {
    struct Case {
        const char* name;
        // Returns false when the fault could not be brought about, which the test reports as a
        // problem.
        std::function<bool(const fs::path& mount, const fs::path& data)> fault;
        // Left empty when the fault is not undone. The checks after recovery are then skipped.
        std::function<void(const fs::path& mount, const fs::path& data)> mend;
        const char* logged;  // what the log says about it, empty for nothing in particular
    };
    const Case cases[] = {
        {"full disk", [](const fs::path&, const fs::path& data) { return !testsupport::FillDisk(data).empty(); },
         [](const fs::path&, const fs::path& data) { fs::remove(data / "ballast"); }, ""},
        {"read-only folder", [](const fs::path& mount, const fs::path&) { return testsupport::RemountReadOnly(mount); },
         nullptr, "its stored values are read, but changes will fail"},
    };
    for (const Case& c : cases) {
        // The body returns its problems as text instead of using EXPECT, so one string carries the
        // whole verdict out of the mount.
        const std::string outcome = testsupport::InScratchMount(1 << 20, [&](const fs::path& mount) -> std::string {
            const fs::path data = mount / "data";
            engine::Application::SetPersistentDataPath(data);
            PlayerPrefs::SetInt("level", 41);
            PlayerPrefs::SetString("name", "Ann");
            // Closed before the fault, so the reads after it have to open the file under the new
            // conditions.
            PlayerPrefs::Close();
            if (!c.fault(mount, data)) return "could not make the fault happen";
            ClearErrors();
            // Both values are read before the write is tried, so its outcome cannot affect them.
            const int level = PlayerPrefs::GetInt("level");
            const std::string name = PlayerPrefs::GetString("name");
            PlayerPrefs::SetInt("level", 42);  // may fail; must not lose what is stored
            PlayerPrefs::Close();
            std::string problems;
            if (level != 41 || name != "Ann")
                problems += "read " + std::to_string(level) + " and '" + name + "' instead of the stored values; ";
            for (const auto& e : fs::directory_iterator(data))
                if (e.path().filename().string().find(".unreadable-") != std::string::npos)
                    problems += "moved aside: " + e.path().filename().string() + "; ";
            // An empty text begins with its terminating zero, so the log is searched only when a
            // message is expected.
            if (*c.logged && ErrorsText().find(c.logged) == std::string::npos)
                problems += "log lacks '" + std::string(c.logged) + "': " + ErrorsText();
            if (c.mend) {
                c.mend(mount, data);
                // Read first, to show that the failed write did not cost the stored values, then
                // written to show that the store works again.
                if (PlayerPrefs::GetString("name") != "Ann") problems += "the value is gone once space is free; ";
                PlayerPrefs::SetInt("level", 43);
                if (PlayerPrefs::GetInt("level") != 43) problems += "no write once space is free; ";
            }
            PlayerPrefs::Close();
            return problems;
        });
        // Skipping returns from the test, so the remaining cases are not tried either.
        if (outcome.rfind("skip:", 0) == 0) GTEST_SKIP() << outcome;
        EXPECT_EQ(outcome, "") << c.name;
    }
}

TEST_F(PlayerPrefsTest, TheDatabaseIsPrivate) {
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Close();
    // The exact set is compared, so any right for group or others fails, and so does a missing one
    // for the owner.
    EXPECT_EQ(fs::status(dbPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
