/*
 * Follows saved data through three formats: a plain early-2021 file, an enciphered March-2022 file
 * with the text wrapped in an NRBF stream, and the current enciphered text.
 * LoadStringWithLegacyChecks accepts whichever it finds; an early file is stored again in the
 * March-2022 format and then removed, and the next ordinary save brings the file to the current
 * format. For some kinds the early and current paths coincide, so the content has to decide. The
 * lock table links these steps, since a locked kind cannot be rewritten and its old file must
 * survive.
 */
#include <gtest/gtest.h>

#include "PersistenceFixture.h"
#include "persistence/Crypto.h"
#include "persistence/FileLoad.h"
#include "persistence/Legacy.h"
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/TextDecoding.h"

using namespace StandardModule;
using FileType = Constants::FileType;

namespace {

struct UserData {
    int32_t coins = 0;
    std::string name;
    bool vip = false;
    // These names must also match members of an old serialized class: LoadObject fills coins from
    // "<coins>k__BackingField" and name from plain "name".
    static auto JsonMembers() {
        return std::make_tuple(JsonMember("coins", &UserData::coins), JsonMember("name", &UserData::name),
                               JsonMember("vip", &UserData::vip));
    }
};

}  // namespace

class LegacyTest : public PersistenceTest {
protected:
    std::string Deciphered(const std::string& path, FileType kind = FileType::Save) {
        return Crypto::Decrypt(Crypto::GetFileKey(kind), Read(path));
    }
    // Searches inside the log lines at whatever level, which suits checks that a subject was not
    // mentioned at all.
    bool AnyLine(const std::string& part) {
        for (const auto& entry : Logs())
            if (entry.second.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LegacyTest, EarlyFileMovesToMarch2022ThenToTheCurrentFormat) {
    const std::string early = Legacy::GetEarly2021FileSavePath();
    const std::string current = FileSerializer::GetFilePath(FileType::Save, true);
    EXPECT_EQ(early, dir.string() + "/gamedata.save");
    const std::string text = R"({"coins":12})";
    Write(early, text);

    bool success = false;
    // The first load returns the early text and moves it on the way: store in the newer format,
    // then delete the early file.
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Save, success), text);
    EXPECT_TRUE(success);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Loading then deleting early 2021 file " + early));
    EXPECT_FALSE(FileSerializer::FileExists(early));
    // Deciphering alone does not give the text yet; the March-2022 format has an NRBF layer
    // between the cipher and the text.
    EXPECT_EQ(NrbfReader::Read(Deciphered(current)).Root().string, text);

    ClearLogs();
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Save, success), text);
    EXPECT_TRUE(success);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Legacy March 2022 Save found"));

    // An ordinary save writes the text without the NRBF layer, so the load after it has nothing
    // old to mention.
    FileSave::SaveImmediate(FileType::Save, text);
    EXPECT_EQ(Deciphered(current), text);
    ClearLogs();
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Save, success), text);
    EXPECT_TRUE(success);
    EXPECT_TRUE(Logs().empty());
    EXPECT_TRUE(reporter->Reports().empty());
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
}

TEST_F(LegacyTest, DamagedCurrentFileFailsQuietlyAsMarch2022AndLoudlyAsCurrent) {
    const std::string current = FileSerializer::GetFilePath(FileType::Save, true);
    FileSave::SaveImmediate(FileType::Save, std::string("x"));
    std::string bytes = Read(current);
    // The one-character text fills a single block of 16 bytes; 9 of them cannot be deciphered.
    Write(current, bytes.substr(0, 9));
    bool success = true;
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Save, success), std::nullopt);
    EXPECT_FALSE(success);
    // The file is unreadable in both formats, but the user of the reports sees one failure, the
    // one for the current format. The March-2022 attempt leaves no trace in the log.
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] Load Save failed : ", 0), 0u);
    EXPECT_FALSE(AnyLine("LoadEncryptedMarch2022"));
    EXPECT_TRUE(FileSerializer::FileLocks().IsFileLocked(FileType::Save));
}

TEST_F(LegacyTest, KindsWhoseEarlyPathIsTheCurrentOneTellTheFormatsApart) {
    const std::string path = FileSerializer::GetFilePath(FileType::Inventory, true);
    // The rest of this test depends on the two paths being equal, so it stops here if they are
    // not.
    ASSERT_EQ(Legacy::GetEarly2021FilePath(FileType::Inventory, true), path);
    bool success = false;

    // A current file is read as such and stays.
    FileSave::SaveImmediate(FileType::Inventory, std::string(R"({"gems":1})"));
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Inventory, success), R"({"gems":1})");
    EXPECT_FALSE(AnyLine("early 2021"));
    EXPECT_TRUE(FileSerializer::FileExists(path));

    // A plain early file, even one of whole blocks, is moved in place to the March-2022 format.
    for (const std::string& plain : {std::string(R"({"gems":2})"), std::string(R"({"gems":2,"pad":"0123456789ab"})")}) {
        Write(path, plain);
        // Without this, lines from the previous text could satisfy the checks of this one.
        ClearLogs();
        EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Inventory, success), plain);
        EXPECT_TRUE(AnyLine("Loading then deleting early 2021 file " + path));
        // Source and destination are the same file here, so the delete step must not remove what
        // was just stored; this read would find nothing.
        EXPECT_EQ(NrbfReader::Read(Deciphered(path, FileType::Inventory)).Root().string, plain);
        EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Inventory, success), plain);
        EXPECT_TRUE(AnyLine("Legacy March 2022 Inventory found"));
    }
}

TEST_F(LegacyTest, ADamagedCurrentFileAtTheEarlyPathIsReportedLockedAndKept) {
    const std::string path = FileSerializer::GetFilePath(FileType::Inventory, true);
    ASSERT_EQ(Legacy::GetEarly2021FilePath(FileType::Inventory, true), path);
    FileSave::SaveImmediate(FileType::Inventory, std::string(R"({"gems":1,"pad":"0123456789abcdef0123456789"})"));
    // The 45 characters pad to 48 bytes, and 40 is not a whole number of blocks.
    const std::string cut = Read(path).substr(0, 40);
    // Plain early files are text, so bytes that are not valid UTF-8 mark this one as a damaged
    // current file. The check makes sure that the sample really has that property.
    ASSERT_FALSE(TextDecoding::IsValidUtf8(cut));
    Write(path, cut);
    ClearLogs();

    bool success = true;
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Inventory, success), std::nullopt);
    EXPECT_FALSE(success);
    EXPECT_FALSE(AnyLine("early 2021"));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] Load Inventory failed : ", 0), 0u);
    EXPECT_TRUE(FileSerializer::FileLocks().IsFileLocked(FileType::Inventory));
    FileSave::SaveImmediate(FileType::Inventory, std::string(R"({"gems":0})"));
    // The lock turned the save above into a no-op, which keeps the damaged bytes.
    EXPECT_EQ(Read(path), cut);
}

TEST_F(LegacyTest, EarlyFileStaysWhenItsTextCannotBeStored) {
    const std::string early = Legacy::GetEarly2021FileSavePath();
    Write(early, "kept");
    // The lock blocks the rewrite but not the reading: the text is still returned as a success.
    // The early file is then the only copy on disk, so it must not be deleted.
    FileSerializer::FileLocks().LockFile(FileType::Save);
    bool success = false;
    EXPECT_EQ(FileLoad::LoadStringWithLegacyChecks(FileType::Save, success), "kept");
    EXPECT_TRUE(success);
    EXPECT_TRUE(FileSerializer::FileExists(early));
}

TEST_F(LegacyTest, March2022ReadsUnlockAndLoudFailuresLock) {
    const std::string path = Path("m22");
    ASSERT_TRUE(Legacy::SaveEncryptedMarch2022(FileType::Quests, "quest text", path));
    bool success = false;
    // Locked by hand, to show that a successful March-2022 read lifts the lock.
    FileSerializer::FileLocks().LockFile(FileType::Quests);
    auto text = Legacy::LoadEncryptedMarch2022<std::string>(FileType::Quests, path, success, false);
    EXPECT_EQ(text, "quest text");
    EXPECT_TRUE(success);
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Quests));

    // A text is not the class that was asked for.
    EXPECT_FALSE(Legacy::LoadEncryptedMarch2022<UserData>(FileType::Quests, path, success, true));
    EXPECT_FALSE(success);
    EXPECT_TRUE(reporter->Reports().empty());
    EXPECT_FALSE(FileSerializer::FileLocks().IsFileLocked(FileType::Quests));

    // These 26 bytes are not a multiple of 16, so deciphering fails; with the quiet argument off,
    // that is reported and locks the kind.
    Write(path, "plain text, not enciphered");
    EXPECT_FALSE(Legacy::LoadEncryptedMarch2022<std::string>(FileType::Quests, path, success, false));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] LoadEncryptedMarch2022 Quests failed : ", 0), 0u);
    EXPECT_TRUE(FileSerializer::FileLocks().IsFileLocked(FileType::Quests));

    ClearLogs();
    // A missing file is logged as a warning even in quiet mode.
    EXPECT_FALSE(Legacy::LoadEncryptedMarch2022<std::string>(FileType::Quests, Path("none"), success, true));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Save file does not exist : " + Path("none")));
}

TEST_F(LegacyTest, EarlyObjectFileIsReadAsARecordAndDeleted) {
    const std::string early = Legacy::GetEarly2021FileSavePath();
    // The early object format is a bare NRBF class record, written here without any cipher.
    Write(early,
          NrbfWriter::WriteClass("Game.UserData", "Assembly-CSharp",
                                 {{"<coins>k__BackingField", int32_t{5}}, {"name", std::string("Bo")}, {"vip", true}}));
    auto user = Legacy::LoadObject<UserData>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->coins, 5);
    EXPECT_EQ(user->name, "Bo");
    EXPECT_TRUE(user->vip);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Loading early 2021 file " + early));
    EXPECT_FALSE(FileSerializer::FileExists(early));

    Write(early, "garbage");
    EXPECT_FALSE(Legacy::LoadObject<UserData>());
    // An early file that could not be read is kept; the delete happens after a successful read.
    EXPECT_TRUE(FileSerializer::FileExists(early));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("[CAUGHT] Load old user data failed : ", 0), 0u);
    EXPECT_TRUE(LoggedPrefix("Load Failed : "));

    // Without an early file the March-2022 main save file is read.
    FileSerializer::DeleteFile(early);
    ASSERT_TRUE(Legacy::SaveEncryptedMarch2022(FileType::Save, "main", FileSave::GetSaveFilePath(true)));
    EXPECT_EQ(Legacy::LoadObject<std::string>(), "main");
}
