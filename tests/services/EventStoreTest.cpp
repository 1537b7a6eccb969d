/*
 * Checks the path of an event from Append through the store's queue into an SQLite file and back
 * out through the static Read, which needs only the file. Flush or the store's destructor has to
 * run before a read can count on seeing the rows. Further tests cover the tick and ISO 8601
 * conversions behind the timestamps and the JSON made from event parameters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "services/EventStore.h"
#include "services/UtcTicks.h"

namespace services {
namespace {

// Gives a path with no database behind it. The -wal and -shm files must go too, or SQLite could
// pair journals left by an earlier process of the same id with the new database.
std::filesystem::path FreshFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("lexigrid-events-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    return file;
}

TEST(EventStoreTest, AppendedRowsReadBackInOrderWithTimeAndFilters) {
    const auto file = FreshFile("order.sqlite");
    // A fixed clock makes the stored ticks and the time text predictable. It is static, so it
    // would outlive this store and reach later tests if it were not reset at the end.
    EventStore::SetTimeSource([] { return int64_t{637788857560000000}; });
    {
        EventStore store(file);
        store.Append("engine", "Level Complete", R"({"currentLevel":3})");
        store.Append("attribution", "Search", "{}");
        store.Append("engine", "Level Complete", R"({"currentLevel":4})");
        store.Flush();
        auto all = EventStore::Read(file);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0].receiver, "engine");
        EXPECT_EQ(all[0].parameters, R"({"currentLevel":3})");
        EXPECT_EQ(all[0].ticks, 637788857560000000);
        EXPECT_EQ(all[0].time, "2022-01-27T13:09:16.0000000Z");
        // The limit picks the newest rows but keeps them in append order, so Search comes before
        // the second Level Complete.
        auto lastTwo = EventStore::Read(file, 2);
        ASSERT_EQ(lastTwo.size(), 2u);
        EXPECT_EQ(lastTwo[0].name, "Search");
        // With a name and a limit of 1, the newest row of that name is returned, level 4 and not
        // 3.
        auto named = EventStore::Read(file, 1, std::string("Level Complete"));
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0].parameters, R"({"currentLevel":4})");
    }
    EventStore::SetTimeSource(nullptr);
}

TEST(EventStoreTest, RowsQueuedFromManyThreadsAreAllKeptAndNameIsBoundNotSpliced) {
    const auto file = FreshFile("threads.sqlite");
    {
        EventStore store(file);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                // The name holds a quote and SQL text, so it survives both the insert and the
                // filter below only if it is treated as a value.
                for (int i = 0; i < 250; ++i) store.Append("engine", "x'); DROP TABLE events; --", "{}");
            });
        for (auto& thread : threads) thread.join();
    }  // the destructor writes what is left
    auto all = EventStore::Read(file);
    // Four threads with 250 rows each make 1000. The limit of 0 in the next read returns them all,
    // so it means no limit.
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_EQ(EventStore::Read(file, 0, std::string("x'); DROP TABLE events; --")).size(), 1000u);
}

// Private like every file of the data folder: the database and the journal files SQLite makes beside it.
TEST(EventStoreTest, TheDatabaseAndItsJournalsArePrivate) {
    const auto file = FreshFile("private.sqlite");
    {
        EventStore store(file);
        store.Append("r", "e", "{}");
        store.Flush();
        // Checked while the store is open, because SQLite normally deletes both journal files when
        // the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat info {};
            ASSERT_EQ(::stat((file.string() + suffix).c_str(), &info), 0) << suffix;
            // The mask drops the file type bits; 0600 is read and write for the owner and nothing
            // for others.
            EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
        }
    }
}

TEST(EventStoreTest, MissingFileReadsAsNone) { EXPECT_TRUE(EventStore::Read(FreshFile("missing.sqlite")).empty()); }

TEST(UtcTicksTest, ConversionsAndRange) {
    auto time = UtcTicks::FromCivil(2022, 1, 27, 13, 9, 16);
    ASSERT_TRUE(time);
    EXPECT_EQ(UtcTicks::FromTimePoint(*time), 637788857560000000);
    EXPECT_EQ(UtcTicks::FromTimePoint(*UtcTicks::FromCivil(1, 1, 1, 0, 0, 0)), 0);
    // A second has 10,000,000 ticks of 100 ns, so the last whole second of year 9999 plus
    // 9,999,999 is the highest tick.
    EXPECT_EQ(UtcTicks::FromTimePoint(*UtcTicks::FromCivil(9999, 12, 31, 23, 59, 59)) + 9'999'999, UtcTicks::kMax);
    // A day that does not exist is refused, not rolled over into March.
    EXPECT_FALSE(UtcTicks::FromCivil(2022, 2, 30, 0, 0, 0));
    EXPECT_FALSE(UtcTicks::ParseTicks("-1"));
    // One above kMax; the next value does not even fit into 64 bits.
    EXPECT_FALSE(UtcTicks::ParseTicks("3155378976000000000"));
    EXPECT_FALSE(UtcTicks::ParseTicks("99999999999999999999999"));
    EXPECT_FALSE(UtcTicks::ParseTicks("12x"));
    EXPECT_EQ(UtcTicks::ParseTicks("637788857560000000"), time);

    // 6,161,234 ticks are 0.6161234 s, so all seven decimals have to survive the round trip.
    const auto precise = *time + UtcTicks::Duration(6'161'234);
    const std::string text = UtcTicks::ToIso8601(precise);
    EXPECT_EQ(text, "2022-01-27T13:09:16.6161234Z");
    EXPECT_EQ(UtcTicks::ParseIso8601(text), precise);
    EXPECT_EQ(UtcTicks::ParseIso8601("2022-01-27T13:09:16Z"), time);
    EXPECT_FALSE(UtcTicks::ParseIso8601("null"));
    // A time with an offset is refused, not converted to UTC.
    EXPECT_FALSE(UtcTicks::ParseIso8601("2022-01-27T13:09:16+02:00"));
}

}  // namespace
}  // namespace services

#include <nlohmann/json.hpp>

#include "services/AnalyticsParameter.h"

namespace services {
namespace {

TEST(AnalyticsParameterTest, JsonIsValidForAnyText) {
    // The null character is added on its own because a string built from a literal would end at
    // it. The byte ff never occurs in UTF-8 and c3 lacks its second byte, so each comes back as
    // the replacement character U+FFFD.
    const std::string hostile = std::string("quote\" back\\ tab\t nul") + '\0' + "\x01 bad\xff\xc3 ok é 😀";
    // 1e308 * 10 overflows to infinity, for which JSON has no number, so null is expected.
    const AnalyticsParameters parameters = {{"text", hostile}, {"n", int64_t{-5}}, {"x", 0.25}, {"inf", 1e308 * 10}};
    const auto parsed = nlohmann::json::parse(ToJson(parameters));
    EXPECT_EQ(parsed["text"],
              "quote\" back\\ tab\t nul" + std::string(1, '\0') + "\x01 bad\xef\xbf\xbd\xef\xbf\xbd ok é 😀");
    EXPECT_EQ(parsed["n"], -5);
    EXPECT_EQ(parsed["x"], 0.25);
    EXPECT_TRUE(parsed["inf"].is_null());
    EXPECT_EQ(ToJson({}), "{}");
}

}  // namespace
}  // namespace services
