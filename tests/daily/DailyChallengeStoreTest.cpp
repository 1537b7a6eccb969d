/*
 * Checks how the daily challenge record is written, read, moved from its older file and protected
 * when damaged, and how date keys are made and read back. The store tests put files into the
 * fixture's data folder, encrypted through WriteRecord or raw through Write, and then call the
 * handler's static functions. Load also moves an older file to the current path, so which files
 * exist beforehand decides what it returns. The key tests work on dates alone and need no data
 * folder.
 */
#include <gtest/gtest.h>

#include "engine/core/DataFolderFiles.h"

#include "daily/DailyChallengeKey.h"
#include "daily/DailyChallengeSaveInfoHandler.h"
#include "daily/DailyFixture.h"
#include "persistence/Constants.h"
#include "persistence/FileSerializer.h"
#include "persistence/ObscuredDataUtils.h"

using namespace StandardModule;

namespace {

using Handler = DailyChallengeSaveInfoHandler;

// Encrypts like a real save, so that Load can decipher the file. A failed ASSERT_TRUE returns from
// this helper only; the calling test goes on.
void WriteRecord(const std::string& path, const std::string& json) {
    ASSERT_TRUE(FileSave::SaveEncrypted(Constants::FileType::Save, json, path));
}

// Compares the start of each report, because the rest may carry details of the error. rfind with
// position 0 looks nowhere else in the text.
bool ReportedPrefix(RecordingReporter& reporter, const std::string& prefix) {
    for (const auto& r : reporter.Reports())
        if (r.rfind(prefix, 0) == 0) return true;
    return false;
}

class DailyStoreTest : public DailyTest {};

TEST_F(DailyStoreTest, FilesSitBesideTheSaveKindsFile) {
    // The suffixes are joined to the file name with no separator, giving
    // "gde.saveDailyChallengeUserInfonew" and "gde.savenew".
    const std::string prefix = FileSerializer::GetFilePath(Constants::FileType::Save, true);
    EXPECT_EQ(prefix, Path("gde.save"));
    EXPECT_EQ(Handler::GetModifiedFilePath(), prefix + "DailyChallengeUserInfonew");
    EXPECT_EQ(Handler::GetOldModifiedFilePath(), prefix + "new");
    // The names the data folder's registry (and its hostile-file tests) know them by.
    EXPECT_EQ(Handler::GetModifiedFilePath(), Path(engine::DataFolderFiles::kDailyRecord));
    EXPECT_EQ(Handler::GetOldModifiedFilePath(), Path(engine::DataFolderFiles::kOlderDailyRecord));
}

TEST_F(DailyStoreTest, RecordRoundTripsWithExactTicksAndOneLine) {
    DailyChallengeUserInfo info;
    // Doubles of this size lie 128 apart, so a detour through one would read back as
    // 638400000000000000 and lose the final 1.
    info.lastShownDailyChallengeTicks = 638'400'000'000'000'001;  // beyond a double's exact integers
    info.lastCompletedDailyChallengeTicks = 0;
    ASSERT_TRUE(Handler::Save(info));
    auto read = Handler::Load();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastShownDailyChallengeTicks, 638'400'000'000'000'001);
    EXPECT_FALSE(read->savedDailyChallenges);  // no map written, none read
    EXPECT_EQ(ObscuredDataUtils::GetJson(info),
              "{\"lastShownDailyChallengeTicks\":638400000000000001,\"lastCompletedDailyChallengeTicks\":0}");

    // The progress is itself JSON text, so its quotes must be escaped on writing and restored on
    // reading.
    info.savedDailyChallenges = std::map<std::string, std::string>{{"202435", "{\"a\":\"b\"}"}};
    ASSERT_TRUE(Handler::Save(info));
    EXPECT_EQ(Handler::Load()->savedDailyChallenges->at("202435"), "{\"a\":\"b\"}");
}

TEST_F(DailyStoreTest, MissingFilesGiveNothingAndSayWhy) {
    EXPECT_FALSE(Handler::Load());
    EXPECT_TRUE(Logged(engine::LogType::Error, "DailyChallengeUserInfo saved data not found."));
    int missing = 0;
    for (const auto& [type, line] : Logs())
        if (type == engine::LogType::Warning && line.rfind("Save file does not exist : ", 0) == 0) ++missing;
    EXPECT_EQ(missing, 2);  // the older file and the current one
}

// Loading has a lasting effect here: the values are returned, the current file is created and the
// older one is removed.
TEST_F(DailyStoreTest, OlderFileAloneMovesToTheCurrentPath) {
    WriteRecord(
        Handler::GetOldModifiedFilePath(),
        R"({"lastShownDailyChallengeTicks":5,"lastCompletedDailyChallengeTicks":6,"savedDailyChallenges":{"202435":"x"}})");
    auto read = Handler::Load();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastShownDailyChallengeTicks, 5);
    EXPECT_EQ(read->savedDailyChallenges->at("202435"), "x");
    EXPECT_FALSE(FileSerializer::FileExists(Handler::GetOldModifiedFilePath()));
    EXPECT_TRUE(FileSerializer::FileExists(Handler::GetModifiedFilePath()));
}

// The older file may be removed only after the current one is written; otherwise a full disk would
// destroy the only copy. Load gives nothing in that case, although the older file is readable.
TEST_F(DailyStoreTest, OlderFileStaysWhenTheMoveCannotBeWritten) {
    WriteRecord(Handler::GetOldModifiedFilePath(), R"({"lastShownDailyChallengeTicks":5})");
    FileSave::SetFreeDiskSpaceQuery([] { return 0.0; });  // a full disk: the current file is not written
    EXPECT_FALSE(Handler::Load());
    EXPECT_TRUE(FileSerializer::FileExists(Handler::GetOldModifiedFilePath()));
    EXPECT_TRUE(LoggedPrefix("Daily challenge LegacySupportLoad : "));

    // The query is static, so resetting it also keeps the full disk from reaching later tests.
    FileSave::SetFreeDiskSpaceQuery(nullptr);  // room again: the next launch moves it
    ASSERT_TRUE(Handler::Load());
    EXPECT_FALSE(FileSerializer::FileExists(Handler::GetOldModifiedFilePath()));
}

// With both files present the current one wins, 7 over 5, so newer progress is not lost to a
// leftover file.
TEST_F(DailyStoreTest, CurrentFileIsNeverReplacedByTheOlderOne) {
    WriteRecord(Handler::GetOldModifiedFilePath(), R"({"lastShownDailyChallengeTicks":5})");
    WriteRecord(Handler::GetModifiedFilePath(), R"({"lastShownDailyChallengeTicks":7})");
    EXPECT_EQ(Handler::Load()->lastShownDailyChallengeTicks, 7);
}

// A file that cannot be deciphered locks its kind. Save then refuses to write, and the original
// bytes stay on disk.
TEST_F(DailyStoreTest, UndecipherableFileLocksTheKindAndIsNotOverwritten) {
    Write(Handler::GetModifiedFilePath(), "not a cipher text at all, just bytes");
    EXPECT_FALSE(Handler::Load());
    EXPECT_TRUE(FileSerializer::FileLocks().IsFileLocked(Constants::FileType::Save));
    EXPECT_TRUE(ReportedPrefix(*reporter, "[CAUGHT] Load Save failed : "));
    EXPECT_FALSE(Handler::Save(DailyChallengeUserInfo{}));
    EXPECT_EQ(Read(Handler::GetModifiedFilePath()), "not a cipher text at all, just bytes");
}

// One bad member does not cost the rest: 11 is read as it is, the text "12" is converted to a
// number, and the 5 given in place of a map is left out.
TEST_F(DailyStoreTest, WrongTypedMemberIsSkippedAndReported) {
    auto read = Handler::LoadPlayerDataUsingJson(
        R"({"lastShownDailyChallengeTicks":11,"lastCompletedDailyChallengeTicks":"12","savedDailyChallenges":5})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastShownDailyChallengeTicks, 11);
    EXPECT_EQ(read->lastCompletedDailyChallengeTicks, 12);
    EXPECT_FALSE(read->savedDailyChallenges);
    EXPECT_TRUE(ReportedPrefix(*reporter, "error while loading player data : _"));
}

// The text breaks off inside a member name, so it cannot be parsed, yet the tick value before the
// break is recovered in full. Text with no ticks in it gives nothing.
TEST_F(DailyStoreTest, TextThatIsNotJsonIsReadForItsTicks) {
    auto read = Handler::LoadPlayerDataUsingJson(R"({"lastShownDailyChallengeTicks":638400000000000003,"savedDai)");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastShownDailyChallengeTicks, 638'400'000'000'000'003);
    EXPECT_FALSE(read->savedDailyChallenges);
    EXPECT_FALSE(Handler::LoadPlayerDataUsingJson("garbage"));
}

TEST(DailyChallengeKey, ShortFormUnlessTwoDatesShareIt) {
    struct Case {
        CalendarDate date;
        const char* key;
        const char* analytics;
    };
    // The short form is kept unless another real date shares it. 12 January and 2 November both
    // give "2024112", so both take the padded key. 10 January stays "2024110", since 11 and 0
    // would need a day 0, and 31 January stays "2024131", since there is no month 13. ShortForm
    // keeps the shared text in either case.
    const Case cases[] = {
        {{2024, 3, 5}, "202435", "202435"},     {{2024, 12, 25}, "20241225", "20241225"},
        {{2024, 9, 30}, "2024930", "2024930"},  {{2024, 10, 1}, "2024101", "2024101"},
        {{2024, 1, 12}, "20240112", "2024112"}, {{2024, 11, 2}, "20241102", "2024112"},
        {{2024, 1, 29}, "20240129", "2024129"}, {{2024, 12, 9}, "20241209", "2024129"},
        {{2024, 1, 10}, "2024110", "2024110"},  {{2024, 1, 31}, "2024131", "2024131"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyChallengeKey::For(c.date), c.key) << c.date.ToIso();
        EXPECT_EQ(DailyChallengeKey::ShortForm(c.date), c.analytics) << c.date.ToIso();
        EXPECT_EQ(DailyChallengeKey::DateOf(c.key), c.date) << c.key;
    }
    EXPECT_FALSE(DailyChallengeKey::DateOf("2024112"));  // an old entry of 12 January or of 2 November
    EXPECT_FALSE(DailyChallengeKey::DateOf("20x4112"));
}

// 2028 is a leap year, so 29 February is covered too.
TEST(DailyChallengeKey, EveryDateOfAYearHasAKeyOfItsOwn) {
    std::map<std::string, CalendarDate> seen;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= CalendarDate::DaysInMonth(2028, m); ++d) {
            const CalendarDate date{2028, m, d};
            // If the key is already taken, emplace leaves the map alone and returns the earlier
            // entry, so the message can name both dates.
            auto [it, fresh] = seen.emplace(DailyChallengeKey::For(date), date);
            EXPECT_TRUE(fresh) << date.ToIso() << " and " << it->second.ToIso();
            EXPECT_EQ(DailyChallengeKey::DateOf(it->first), date);
        }
}

}  // namespace
