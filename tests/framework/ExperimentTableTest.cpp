/*
 * Checks how ExperimentTable joins a JSON mapping of experiment letters to names with a reader
 * that looks up a value by name. Configure takes both, and the results are then read back by name,
 * by letter, as one summary string, or from the values cached in PlayerPrefs. Readers here are
 * built from small maps, so each test decides which names have a value.
 */
#include "framework/ExperimentTable.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"

using StandardModule::ExperimentTable;

namespace {

// The returned reader owns a copy of the map, so it may outlive the argument. A name that is not
// in the map gives nullopt, which the table can tell apart from a stored 0.
ExperimentTable::ValueReader Values(std::map<std::string, int64_t> values) {
    return [values](const std::string& key) -> std::optional<int64_t> {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ExperimentTable, WithoutMappingTheSummaryListsAToYAtZero) {
    ExperimentTable table;
    // An empty mapping counts as success, and all letters from A to Y still appear with 0.
    EXPECT_TRUE(table.Configure("", Values({})));
    std::string expected;
    for (char c = 'A'; c <= 'Y'; ++c) expected += std::string("_") + c + "_0";
    EXPECT_EQ(table.Summary(), expected);
    EXPECT_FALSE(table.IdentifierOf("IsDarkModeEnabled"));
}

TEST(ExperimentTable, NamesMatchCaseInsensitivelyAndLaterDuplicatesWin) {
    ExperimentTable table;
    ASSERT_TRUE(table.Configure(
        R"([
        {"experiment": "c", "stringname": "isdarkmodeenabled"},
        {"experiment": "E", "stringname": "IsTimedModeEnabled"},
        {"experiment": "F", "stringname": "IsTimedModeEnabled"},
        {"experiment": "Z", "stringname": "wordPlacementAlgo"},
        {"experiment": "G", "stringname": ""}])",
        Values({{"isdarkmodeenabled", 1}, {"IsTimedModeEnabled", 3}, {"wordPlacementAlgo", (int64_t{1} << 32) + 1}})));
    // The mapping gave a lower-case "c" and a lower-case name; the letter comes back in upper case
    // and the name matches in another case.
    EXPECT_EQ(table.IdentifierOf("IsDarkModeEnabled"), "C");
    EXPECT_EQ(table.ValueOf("C"), 1);
    EXPECT_EQ(table.IdentifierOf("ISTIMEDMODEENABLED"), "F");  // the later mapping
    EXPECT_EQ(table.ValueOf("E"), 3);                          // both identifiers got the value
    EXPECT_EQ(table.ValueOf("F"), 3);
    EXPECT_EQ(table.ValueOf("Z"), 1);  // 2^32 + 1 truncated to 32 bits
    const std::string summary = table.Summary();
    EXPECT_NE(summary.find("_C_1_D_0_E_3_F_3_G_0"), std::string::npos) << summary;
    // Each entry takes four characters, so the last twelve are three entries. Z was absent from
    // the summary without a mapping and appears here at the end because it was mapped.
    EXPECT_EQ(summary.substr(summary.size() - 12), "_X_0_Y_0_Z_1");
}

TEST(ExperimentTable, UnreadableValuesAndMappingsKeepWhatWasThere) {
    ExperimentTable table;
    ASSERT_TRUE(table.Configure(R"([{"experiment": "A", "stringname": "one"}])", Values({{"one", 5}})));
    // A mapping that cannot be parsed is refused as a whole, so A keeps the 5 from the call
    // before.
    EXPECT_FALSE(table.Configure("{not a list", Values({})));
    EXPECT_EQ(table.ValueOf("A"), 5);
    ASSERT_TRUE(table.Configure(R"([{"experiment": "B", "stringname": "missing"}])", Values({})));
    EXPECT_EQ(table.IdentifierOf("missing"), "B");  // mapped, value unchanged
    EXPECT_EQ(table.ValueOf("B"), 0);
}

TEST(ExperimentTable, NumberOfNamesIsCapped) {
    ExperimentTable table;
    std::string mapping = "[";
    // Each name is different while the letter is the same, so the limit must apply to names. The
    // ten beyond kMaxKeys are dropped and Configure still succeeds.
    for (size_t i = 0; i < ExperimentTable::kMaxKeys + 10; ++i)
        mapping += std::string(i ? "," : "") + R"({"experiment":"A","stringname":"n)" + std::to_string(i) + "\"}";
    ASSERT_TRUE(table.Configure(mapping + "]", Values({})));
    EXPECT_EQ(table.Names().size(), ExperimentTable::kMaxKeys);
}

TEST(ExperimentTable, CachedValuesServeOfflineRuns) {
    engine::HeadlessHost host;
    EXPECT_EQ(ExperimentTable::CachedValue("IsDarkModeEnabled"), 0);  // never cached
    ExperimentTable table;
    ASSERT_TRUE(table.Configure(R"([{"experiment": "D", "stringname": "IsDarkModeEnabled"}])",
                                Values({{"IsDarkModeEnabled", 1}})));
    table.CacheLastValues();
    // The fallback of -1 differs from any value used here, so a missing key cannot pass for a
    // cached one. The key holds the name in upper case, which lets CachedValue find it whatever
    // the case asked for.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("experiment-ISDARKMODEENABLED-lastValue", -1), 1);
    EXPECT_EQ(ExperimentTable::CachedValue("isDarkModeEnabled"), 1);
    EXPECT_TRUE(host.HasLog("Cached experiment ISDARKMODEENABLED with value 1"));
}

}  // namespace
