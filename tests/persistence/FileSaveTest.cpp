/*
 * Exercises the save path from data to enciphered file and back. A save turns data into text,
 * enciphers it with the key of its kind, writes it to a sibling named path + "temp" and then
 * copies that over the target, so a failed stage leaves the previous target intact. Queued saves
 * wait in memory, where loads can already see them, until FlushSaveQueue writes them. A file that
 * cannot be deciphered locks its kind, and the shared lock table then makes later saves of that
 * kind return false. Several tests provoke one failing stage and check the target, the logs, the
 * reports and the lock together.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "PersistenceFixture.h"
#include "persistence/Crypto.h"
#include "persistence/FileLoad.h"
#include "persistence/InvalidDataError.h"

using namespace StandardModule;
using FileType = Constants::FileType;

namespace {

struct Progress {
    // The initial values matter: a member that still equals its default is left out of the saved
    // text, so an untouched Progress becomes an empty object, which saving rejects.
    int32_t level = 0;
    bool tutorialDone = false;
    std::optional<std::string> name;
    static auto JsonMembers() {
        return std::make_tuple(JsonMember("level", &Progress::level),
                               JsonMember("tutorialDone", &Progress::tutorialDone),
                               JsonMember("name", &Progress::name));
    }
};

}  // namespace

class FileSaveTest : public PersistenceTest {
protected:
    // Goes straight to the bytes on disk, past FileLoad, so a check made with it neither sees
    // queued texts nor changes a lock. The kind must be the one used for saving, because it
    // selects the key.
    std::string Deciphered(const std::string& path, FileType kind = FileType::Save) {
        return Crypto::Decrypt(Crypto::GetFileKey(kind), Read(path));
    }
};

TEST_F(FileSaveTest, PathsFollowTheKinds) {
    const std::string prefix = dir.string() + "/";
    EXPECT_EQ(FileSerializer::PathPersistentData(), prefix);
    EXPECT_EQ(FileSerializer::GetFilePath(FileType::Save, true), prefix + "gde.save");
    // With false the bare file name comes back, without the data folder.
    EXPECT_EQ(FileSerializer::GetFilePath(FileType::LimitedSales, false), "user_sales.json");
    EXPECT_EQ(FileSerializer::GetFilePath(FileType::MoskAnalytics, true), prefix + "mosk_analytics.save");
    // Values with no file name of their own yield just the folder, so the result is not a usable
    // file path.
    EXPECT_EQ(FileSerializer::GetFilePath(static_cast<FileType>(10), true), prefix);
    EXPECT_EQ(FileSerializer::GetFilePath(static_cast<FileType>(12), true), prefix);
    EXPECT_EQ(FileSave::GetSaveFilePath(true), dir.string() + "/gde.save");
    // Unlike GetFilePath with false, this form keeps the leading slash.
    EXPECT_EQ(FileSave::GetRemoteSaveFilePath(false), "/gde.save");
}

TEST_F(FileSaveTest, SaveAndLoadThroughTheTemporaryFile) {
    const std::string path = Path("record");
    Progress progress;
    progress.level = 12;
    progress.name = "Ann";
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, progress, path));
    // Defaults and nulls are left out of saved records.
    EXPECT_EQ(Deciphered(path), R"({"level":12,"name":"Ann"})");
    // The temporary file stays after a successful save and holds the same bytes as the target. Its
    // name is the path with "temp" appended directly, here "recordtemp".
    EXPECT_EQ(Read(path + "temp"), Read(path));
    for (const auto& entry : std::filesystem::directory_iterator(dir))  // no temporary sibling is left
        EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << entry.path();
    const std::string first = Read(path);
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, progress, Path("again")));
    EXPECT_EQ(Read(Path("again")), first);  // same text and kind: the same bytes

    bool success = false;
    auto text = FileLoad::LoadEncrypted(FileType::Save, path, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(text, R"({"level":12,"name":"Ann"})");
    EXPECT_TRUE(reporter->Reports().empty());
}

TEST_F(FileSaveTest, NullAndEmptyDataAreRejectedWithTheirErrors) {
    const std::string path = Path("rejected");
    const std::string where = "File Type: Save, Path: " + path;
    // The parameter is auto so that one check covers containers, records, texts and JSON, each
    // through its own instantiation of SaveEncrypted. Bad data is thrown back to the caller,
    // whereas a disk failure makes the save return false.
    auto expectInvalid = [&](auto data, const char* label) {
        try {
            FileSave::SaveEncrypted(FileType::Save, data, path);
            ADD_FAILURE() << label << " was accepted";
        } catch (const InvalidDataError& e) {
            EXPECT_EQ(std::string(e.what()), "Tried to save data, but data was empty! " + where) << label;
        }
    };
    expectInvalid(std::map<std::string, int>{}, "empty dictionary");
    expectInvalid(std::vector<int>{}, "empty list");
    expectInvalid(Progress{}, "all-default record");
    expectInvalid(std::string(), "empty text");
    expectInvalid(std::string("{}"), "text {}");
    expectInvalid(nlohmann::json::object(), "empty JSON object");
    // A null pointer is told apart from empty data by its message and is caught here as
    // std::invalid_argument. The JSON null below is treated the same way.
    try {
        FileSave::SaveEncrypted(FileType::Save, std::shared_ptr<Progress>(), path);
        ADD_FAILURE() << "null was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Tried to save data, but data was null! " + where);
    }
    EXPECT_THROW(FileSave::SaveEncrypted(FileType::Save, nlohmann::json(), path), std::invalid_argument);
    // The data is checked before anything is written, so neither the target nor its temporary file
    // has appeared.
    EXPECT_FALSE(FileSerializer::FileExists(path));
    EXPECT_FALSE(FileSerializer::FileExists(path + "temp"));
    // A JSON document is written as its compact text.
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, nlohmann::json{{"b", 1}}, path));
    EXPECT_EQ(Crypto::Decrypt(Crypto::GetFileKey(FileType::Save), Read(path)), R"({"b":1})");
}

TEST_F(FileSaveTest, MissingFileWarnsWithoutLockingTheKind) {
    const std::string path = Path("absent");
    // Starts as true so that the check below proves the load itself cleared it.
    bool success = true;
    EXPECT_EQ(FileLoad::LoadEncrypted(FileType::Save, path, success), std::nullopt);
    EXPECT_FALSE(success);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Save file does not exist : " + path));
    // An absent file holds nothing that a later save could destroy, so the kind stays writable and
    // the next save creates the file.
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
    EXPECT_TRUE(FileSave::SaveEncrypted(FileType::Save, std::string("later"), path));
    EXPECT_EQ(Deciphered(path), "later");
}

TEST_F(FileSaveTest, UndecipherableFileLocksTheKindAndLaterWritesAreSkippedSilently) {
    const std::string path = Path("damaged");
    // 40 characters pad to 48 bytes; the cut below leaves 45, which cannot be split into blocks of
    // 16.
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, std::string(40, 'x'), path));
    std::string bytes = Read(path);
    Write(path, bytes.substr(0, bytes.size() - 3));  // not a whole number of blocks
    const std::string cut = Read(path);

    bool success = true;
    EXPECT_EQ(FileLoad::LoadEncrypted(FileType::Save, path, success), std::nullopt);
    EXPECT_FALSE(success);
    EXPECT_TRUE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] Load Save failed : ", 0), 0u) << reporter->Reports()[0];

    // The lock belongs to the kind: no file of kind Save is written for the rest of the run.
    ClearLogs();
    // ClearLogs also emptied the reports: the failed load left one, and the end of this test
    // expects none. A save refused by the lock returns false without a log line or a report, so
    // the return value is the caller's sign that nothing was written.
    EXPECT_FALSE(FileSave::SaveEncrypted(FileType::Save, std::string("new"), path));
    EXPECT_TRUE(FileSave::SaveEncrypted(FileType::History, std::string("other"), Path("history")));
    EXPECT_FALSE(FileSave::SaveEncrypted(FileType::Save, std::string("new"), Path("another")));
    // The lock keeps the damaged bytes on disk instead of letting new data replace them.
    EXPECT_EQ(Read(path), cut);
    EXPECT_FALSE(FileSerializer::FileExists(Path("another")));
    EXPECT_TRUE(Logs().empty());
    EXPECT_TRUE(reporter->Reports().empty());
}

TEST_F(FileSaveTest, FileLocksStartUnlockedForEveryKind) {
    // This is a reference to the shared table that saving and loading consult, so locking through
    // it affects them as well.
    FileLocks& locks = FileSerializer::FileLocks();
    // The table has one entry for each listed kind, already present before a lock is first set or
    // asked for.
    EXPECT_EQ(locks.lockDict.size(), std::size(Constants::kAllFileTypes));
    for (const auto& [name, locked] : locks.lockDict) EXPECT_FALSE(locked) << name;
    locks.LockFile(FileType::Quests);
    EXPECT_TRUE(locks.IsFileLocked(FileType::Quests));
    EXPECT_FALSE(locks.IsFileLocked(FileType::Deals));
    locks.UnlockFile(FileType::Quests);
    EXPECT_FALSE(locks.IsFileLocked(FileType::Quests));
}

TEST_F(FileSaveTest, QueueAnswersLoadsBeforeTheFlushAndWritesOnlyTheLastText) {
    const std::string path = FileSerializer::GetFilePath(FileType::Dummy, true);
    // Puts a different text on disk first, so that the loads below can show whether they answered
    // from the queue or from the file.
    FileSave::SaveImmediate(FileType::Dummy, std::string("on disk"));
    FileSave::Save(FileType::Dummy, "first");
    FileSave::Save(FileType::Dummy, "second");
    bool success = false;
    EXPECT_EQ(FileLoad::LoadString(FileType::Dummy, success), "second");
    EXPECT_TRUE(success);
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Dummy, success), "second");
    // The file still has the old text: Save only queues, and a second Save of the same kind
    // replaces the first text.
    EXPECT_EQ(Deciphered(path, FileType::Dummy), "on disk");

    FileSave::FlushSaveQueue();
    EXPECT_TRUE(FileSave::PendingSaves().empty());
    EXPECT_EQ(Deciphered(path, FileType::Dummy), "second");
    // Each write passes through the temporary file, so it too shows the last text only.
    EXPECT_EQ(Read(path + "temp"), Read(path));
    // With the queue now empty, the same answer has to come from the file.
    EXPECT_EQ(FileLoad::LoadString(FileType::Dummy, success), "second");
}

TEST_F(FileSaveTest, FlushDropsATextThatCanNeverBeWrittenAndWritesTheRest) {
    // The text "[]" counts as empty data. The flush must take it out of the queue, since it would
    // fail again each time, and must go on to the Inventory text queued after it.
    FileSave::Save(FileType::Dummy, "[]");
    FileSave::Save(FileType::Inventory, R"({"coins":3})");
    FileSave::FlushSaveQueue();
    EXPECT_TRUE(FileSave::PendingSaves().empty());
    EXPECT_FALSE(FileSerializer::FileExists(FileSerializer::GetFilePath(FileType::Dummy, true)));
    EXPECT_EQ(Deciphered(FileSerializer::GetFilePath(FileType::Inventory, true), FileType::Inventory),
              R"({"coins":3})");
    // During a flush the error ends up in the log, whereas a direct SaveEncrypted throws it to the
    // caller.
    EXPECT_TRUE(LoggedPrefix("Save Failed : Tried to save data, but data was empty!"));
}

TEST_F(FileSaveTest, FullDiskLeavesTheTargetAndReports) {
    const std::string path = Path("full");
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, std::string("old"), path));
    const std::string before = Read(path);
    // Replaces the real disk query, so the shortage can be staged without filling a disk.
    FileSave::SetFreeDiskSpaceQuery([] { return 0.0; });
    EXPECT_FALSE(FileSave::SaveEncrypted(FileType::Save, std::string("new"), path));
    EXPECT_EQ(Read(path), before);
    // The space check sits between writing the temporary file and copying it: the new text got as
    // far as the temporary file while the target kept the old one.
    EXPECT_EQ(Crypto::Decrypt(Crypto::GetFileKey(FileType::Save), Read(path + "temp")), "new");
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0], "[ERROR] Save to " + path + " failed : Not enough disk space");
    // A shortage of space says nothing about damage to the file, so the kind is not locked and a
    // later save may succeed.
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
}

TEST_F(FileSaveTest, RealFreeSpaceIsWholeMegabytes) {
    double mb = FileSave::GetFreeDiskSpaceMB();
    EXPECT_GT(mb, 0);
    EXPECT_EQ(mb, std::floor(mb));
}

TEST_F(FileSaveTest, CopyWithoutTemporaryFileReports) {
    // The first argument is the temporary source and the second the target. A missing source is
    // reported; the empty one below is refused without adding a report.
    EXPECT_FALSE(FileSave::CopyFileIfSpace(Path("nothere"), Path("target")));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0], Path("nothere") + " temp file doesn't exist");
    Write(Path("emptytemp"), "");
    EXPECT_FALSE(FileSave::CopyFileIfSpace(Path("emptytemp"), Path("target")));
    EXPECT_EQ(reporter->Reports().size(), 1u);  // an empty temporary file is neither copied nor reported
    EXPECT_FALSE(FileSerializer::FileExists(Path("target")));
}

TEST_F(FileSaveTest, FailedWriteStagesLeaveThePreviousTargetByteForByte) {
    // A directory where the temporary file must be created makes that stage fail.
    for (const char* blocked : {"temp"}) {
        // The target is "stagedtemp", so the blocked temporary path is "stagedtemptemp".
        const std::string path = Path(std::string("staged") + blocked);
        ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, std::string("previous"), path));
        const std::string before = Read(path);
        // The first save left a regular file at this path, and it has to go before a directory can
        // take its name.
        std::filesystem::remove(path + blocked);
        std::filesystem::create_directory(path + blocked);
        // Clears what came before, so the single report expected below belongs to the blocked
        // save.
        ClearLogs();
        EXPECT_FALSE(FileSave::SaveEncrypted(FileType::Save, std::string("next"), path));
        EXPECT_EQ(Read(path), before) << blocked;
        EXPECT_TRUE(LoggedPrefix("Save Failed : ")) << blocked;
        ASSERT_EQ(reporter->Reports().size(), 1u);
        EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] Save to " + path + " failed : ", 0), 0u);
    }
}

TEST_F(FileSaveTest, WriteCutOffHalfWayLeavesThePreviousTarget) {
    const std::string path = Path("halfway");
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, std::string(1000, 'p'), path));
    const std::string before = Read(path);
    // The size limit applies to a whole process, and a lowered hard limit cannot normally be
    // raised again, so the save runs in a child and the test process keeps its own limits.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may grow to 64 KiB only: the 200 KB text stops part-way through the temporary file.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // 200000 characters exceed the limit of 65536 bytes. With SIGXFSZ ignored, the write past
        // the limit fails with an error instead of killing the child, which lets SaveEncrypted
        // return false.
        bool written = FileSave::SaveEncrypted(FileType::Save, std::string(200000, 'n'), path);
        // Leaves at once, without running the rest of the test program or its exit handlers in the
        // child. Status 0 means the save failed as expected.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status has a meaning only after a normal exit; a child ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(path), before);
    EXPECT_GT(std::filesystem::file_size(path + "temp"), 0u);  // the cut temporary file is left behind
}

TEST_F(FileSaveTest, TextsAreReadWithTheirByteOrderMark) {
    const std::string key = Crypto::GetFileKey(FileType::Save);
    Write(Path("bom8"), Crypto::Encrypt(key, "\xEF\xBB\xBFhello"));
    // The length 6 is given because the text contains zero bytes. FF FE marks little-endian
    // UTF-16, and 68 00 69 00 then reads as "hi".
    Write(Path("bom16"), Crypto::Encrypt(key, std::string("\xFF\xFEh\0i\0", 6)));
    bool success = false;
    EXPECT_EQ(FileLoad::LoadEncrypted(FileType::Save, Path("bom8"), success), "hello");
    EXPECT_EQ(FileLoad::LoadEncrypted(FileType::Save, Path("bom16"), success), "hi");
    EXPECT_TRUE(success);
}

TEST_F(FileSaveTest, DeletesRemoveTheListedFilesOnly) {
    const std::vector<std::string> listed = {"GameState.data",  "gamedata.save",           "gde.save",
                                             "players.json",    "user_data.json",          "user_chests.json",
                                             "user_deals.json", "user_match_history.json", "user_quests.json",
                                             "user_sales.json", "user_emotedeals.json"};
    for (const auto& name : listed) Write(Path(name), "x");
    // Not on the list, so it shows that the delete goes by name and does not empty the folder.
    Write(Path("save_data.json"), "level");
    FileSerializer::DeleteAllSavedPlayerFiles();
    for (const auto& name : listed) EXPECT_FALSE(FileSerializer::FileExists(Path(name))) << name;
    EXPECT_TRUE(FileSerializer::FileExists(Path("save_data.json")));

    // The first delete removed these files, so they are written again for the narrower one.
    for (const auto& name : listed) Write(Path(name), "x");
    FileSerializer::DeletePrimarySavedPlayerFiles();
    for (const char* gone : {"GameState.data", "gde.save", "gamedata.save", "players.json", "user_data.json"})
        EXPECT_FALSE(FileSerializer::FileExists(Path(gone))) << gone;
    EXPECT_TRUE(FileSerializer::FileExists(Path("user_quests.json")));
}

TEST_F(FileSaveTest, ConcurrentSavesAndLoadsSeeOnlyCompleteTexts) {
    // Writers share one temporary file per target; only the write lock keeps one writer from copying
    // another's half-written temporary file.
    const std::string path = Path("shared");
    // Each text can be checked on its own: writer 1 with n = 7 gives "1:7:" followed by 5007
    // letters b. The lengths differ between rounds, so a cut or mixed text does not match.
    auto text = [](int writer, int n) {
        return std::to_string(writer) + ":" + std::to_string(n) + ":" +
               std::string(5000 + n % 3000, static_cast<char>('a' + writer));
    };
    // Reads the two numbers back from the front, builds the text they stand for and compares it in
    // full.
    auto complete = [&](const std::string& t) {
        int writer = -1, n = -1;
        return std::sscanf(t.c_str(), "%d:%d:", &writer, &n) == 2 && t == text(writer, n);
    };
    // Gives the readers a complete file from the start, so a missing file cannot be counted as
    // bad.
    ASSERT_TRUE(FileSave::SaveEncrypted(FileType::Save, text(0, 0), path));
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    // The writer number is captured by value, because the loop variable changes while the threads
    // run. The other captures are references to locals, which the joins below keep alive long
    // enough.
    for (int writer = 0; writer < 3; ++writer)
        threads.emplace_back([&, writer] {
            for (int n = 0; n < 60; ++n) FileSave::SaveEncrypted(FileType::Save, text(writer, n), path);
        });
    for (int reader = 0; reader < 2; ++reader)
        threads.emplace_back([&] {
            for (int n = 0; n < 120; ++n) {
                bool success = false;
                auto loaded = FileLoad::LoadEncrypted(FileType::Save, path, success);
                // A torn read would show up as a failed load or as a text that does not match its
                // own numbers. Both readers may count at once, hence the atomic.
                if (!success || !loaded || !complete(*loaded)) ++bad;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(reporter->Reports().empty());
    // A single failed decipher would have locked the kind and made the remaining saves do nothing.
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
}
