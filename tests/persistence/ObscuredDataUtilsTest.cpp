/*
 * Checks how records become JSON text and come back, with obscured members, wrong types, nulls and
 * repeated names, and how small numbers are kept in the settings store. Record and Inner name
 * their members in JsonMembers, and both directions work from that list. The flag passed to
 * FromJson decides what a fault does: with true it goes to the fixture's reporter and reading
 * carries on where it can, with false it is thrown as JsonReadError. StoredValueHandler is tested
 * last, apart from the JSON code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>

#include "PersistenceFixture.h"
#include "persistence/ObscuredDataUtils.h"
#include "persistence/StoredValueHandler.h"

using namespace StandardModule;

namespace {

struct Inner {
    int32_t value = 0;
    static auto JsonMembers() { return std::make_tuple(JsonMember("value", &Inner::value)); }
};

// Brings together the kinds of member the reader has to handle. The optional and the shared
// pointer can be unset, and GetJson then leaves them out of the text.
struct Record {
    ObscuredInt coins;
    ObscuredFloat speed;
    ObscuredBool vip;
    ObscuredString nick;
    int64_t ticks = 0;
    std::string plain;
    std::optional<std::map<std::string, std::string>> saved;
    std::vector<int32_t> list;
    Inner inner;
    std::shared_ptr<Inner> extra;
    // The order here is the order of the written text, so moving an entry breaks the expected
    // strings below.
    static auto JsonMembers() {
        return std::make_tuple(JsonMember("coins", &Record::coins), JsonMember("speed", &Record::speed),
                               JsonMember("vip", &Record::vip), JsonMember("nick", &Record::nick),
                               JsonMember("ticks", &Record::ticks), JsonMember("plain", &Record::plain),
                               JsonMember("saved", &Record::saved), JsonMember("list", &Record::list),
                               JsonMember("inner", &Record::inner), JsonMember("extra", &Record::extra));
    }
};

}  // namespace

class ObscuredDataUtilsTest : public PersistenceTest {};

TEST_F(ObscuredDataUtilsTest, ObscuredValuesAreHiddenInMemoryAndPlainInJson) {
    Record r;
    r.coins = 7;
    r.speed = 0.1f;
    r.vip = true;
    r.nick = "Zed";
    int32_t raw;
    // Copying the bytes bypasses the conversion operator, which would give back 7.
    std::memcpy(&raw, &r.coins, sizeof raw);  // the first word is the scrambled value
    EXPECT_NE(raw, 7);                        // equal only for a zero key, once in 2^32
    EXPECT_EQ(static_cast<int32_t>(r.coins), 7);
    // The float is written in its short form, 0.1, and not as the widened double 0.10000000149.
    // The unset saved and extra do not appear.
    EXPECT_EQ(ObscuredDataUtils::GetJson(r),
              R"({"coins":7,"speed":0.1,"vip":true,"nick":"Zed","ticks":0,"plain":"","list":[],"inner":{"value":0}})");
    // Members missing from the text, here ticks and those after it, keep their defaults and are
    // not reported as faults.
    auto back = ObscuredDataUtils::FromJson<Record>(R"({"coins":7,"speed":0.1,"vip":true,"nick":"Zed"})", true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->coins.GetDecrypted(), 7);
    EXPECT_FLOAT_EQ(back->speed, 0.1f);
    EXPECT_TRUE(back->vip);
    EXPECT_EQ(back->nick.GetDecrypted(), "Zed");
    EXPECT_TRUE(reporter->Reports().empty());
}

TEST_F(ObscuredDataUtilsTest, GetJsonReturnsATextUnchanged) {
    // A string counts as finished JSON: it is neither quoted nor checked, even when it is not
    // valid JSON.
    EXPECT_EQ(ObscuredDataUtils::GetJson(std::string("not { json")), "not { json");
    EXPECT_EQ(ObscuredDataUtils::GetJson("{}"), "{}");
}

TEST_F(ObscuredDataUtilsTest, OneWrongTypedMemberIsSkippedAndReportedWithItsPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    // Each row holds exactly one wrong member, and path says how the report must name it: an index
    // for a list element, a dot for a nested member.
    const Case cases[] = {
        {R"({"coins":{"a":1},"ticks":5,"nick":"n","saved":{"d":"s"}})", "coins"},
        {R"({"coins":3,"ticks":"soon","nick":"n","saved":{"d":"s"}})", "ticks"},
        {R"({"coins":3,"ticks":5,"nick":"n","saved":{"d":"s"},"list":[1,"x"]})", "list[1]"},
        {R"({"coins":3,"ticks":5,"nick":"n","saved":{"d":"s"},"inner":{"value":true}})", "inner.value"},
        {R"({"coins":3,"ticks":5,"nick":"n","saved":{"d":"s"},"vip":"maybe"})", "vip"},
    };
    for (const auto& c : cases) {
        // Clears what the previous row left behind, so that the count of one below speaks for this
        // row alone.
        ClearLogs();
        auto r = ObscuredDataUtils::FromJson<Record>(c.json, true);
        ASSERT_TRUE(r) << c.json;
        auto reports = reporter->Reports();
        ASSERT_EQ(reports.size(), 1u) << c.json;
        EXPECT_EQ(reports[0].front(), '_') << reports[0];
        // The leading underscore must be the only one in the report.
        EXPECT_EQ(std::count(reports[0].begin(), reports[0].end(), '_'), 1) << reports[0];
        const std::string suffix = std::string(" for: ") + c.path;
        EXPECT_EQ(reports[0].substr(reports[0].size() - suffix.size()), suffix) << reports[0];
        // The other members are filled.
        if (std::string(c.path) != "coins") {
            EXPECT_EQ(r->coins.GetDecrypted(), 3);
        }
        if (std::string(c.path) != "ticks") {
            EXPECT_EQ(r->ticks, 5);
        }
        // No row spoils nick or saved, so they are checked without a condition. In the first row
        // they come after the bad coins, which shows that reading went on past it.
        EXPECT_EQ(r->nick.GetDecrypted(), "n");
        ASSERT_TRUE(r->saved);
        EXPECT_EQ(r->saved->at("d"), "s");
    }
}

TEST_F(ObscuredDataUtilsTest, NumbersWrittenAsTextAreReadButOtherTextIsAnError) {
    // Spaces around a number in text are accepted, as " 9 " shows.
    auto r = ObscuredDataUtils::FromJson<Record>(R"({"coins":"42","ticks":" 9 ","speed":"1.5"})", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->coins.GetDecrypted(), 42);
    EXPECT_EQ(r->ticks, 9);
    EXPECT_FLOAT_EQ(r->speed, 1.5f);
    // In turn: text without a number, a fraction for a whole number, 2^32 which does not fit 32
    // bits, an object for a list, a list for the record, and text that is not JSON.
    for (const char* bad : {R"({"coins":"forty"})", R"({"coins":1.5})", R"({"coins":4294967296})", R"({"list":{}})",
                            R"([1])", "{broken"}) {
        EXPECT_THROW(ObscuredDataUtils::FromJson<Record>(bad, false), JsonReadError) << bad;
    }
    // In throwing mode the exception is the sole signal; nothing goes to the reporter as well.
    EXPECT_TRUE(reporter->Reports().empty());
}

TEST_F(ObscuredDataUtilsTest, NullValuesLeaveMembersUnsetAndCollectionsAreReplaced) {
    // Null is no fault even in throwing mode: coins stays 0, plain stays empty and saved stays
    // unset, while an object given for extra creates the pointed-to value.
    auto r = ObscuredDataUtils::FromJson<Record>(
        R"({"coins":null,"plain":null,"saved":null,"extra":{"value":4},"list":[2]})", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->coins.GetDecrypted(), 0);
    EXPECT_EQ(r->plain, "");
    EXPECT_FALSE(r->saved);
    ASSERT_TRUE(r->extra);
    EXPECT_EQ(r->extra->value, 4);
    EXPECT_EQ(r->list, std::vector<int32_t>{2});
}

TEST_F(ObscuredDataUtilsTest, TextThatIsNotJsonIsReportedAndGivesNoRecord) {
    // One wrong member still yields a record, but text that cannot be parsed at all yields none,
    // even in reporting mode.
    EXPECT_FALSE(ObscuredDataUtils::FromJson<Record>("{\"coins\":", true));
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].rfind("_Invalid JSON: ", 0), 0u);
}

// The reader finds repeated names through a table in large objects; it must build what the library's own
// parser builds: members in first-written order, a name given twice holding its last value.
TEST_F(ObscuredDataUtilsTest, ParsedDocumentsMatchTheLibraryParserWithRepeatedNames) {
    std::string many = R"({"k0":{"a":1,"a":[2,{"b":3,"b":4}]},)";
    // Adds k1 to k199 after k0, which makes 200 names, enough to count as a large object.
    for (int i = 1; i < 200; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // Repeats k7, k150 and k0 and adds one new name, last, so the object ends with 201 members.
    many += R"("k7":"again","k150":{"x":{"y":null},"z":[]},"k0":{"a":5},"last":true})";
    for (const std::string& text : {std::string(R"({"a":1,"b":2,"a":3})"), std::string("[1,{\"q\":1,\"q\":2},[]]"),
                                    std::string("{}"), std::string("7"), many}) {
        const Json library = Json::parse(text);
        const Json ours = JsonPrimitives::Parse(text);
        // Comparing the dumped texts checks the order of the members as well as their values.
        EXPECT_EQ(JsonPrimitives::Dump(ours), JsonPrimitives::Dump(library)) << text.substr(0, 40);
    }
    const Json ours = JsonPrimitives::Parse(many);
    EXPECT_EQ(ours.size(), 201u);
    EXPECT_EQ(ours.begin().key(), "k0");
    // The later k0 replaces the first one whole; the two objects are not merged. Its place at the
    // front is kept.
    EXPECT_EQ(ours["k0"], Json::parse(R"({"a":5})"));
    EXPECT_EQ(ours["k7"], "again");
    EXPECT_THROW(JsonPrimitives::Parse(R"({"a":1,"a")"), JsonReadError);
    EXPECT_THROW(JsonPrimitives::Parse("{} x"), JsonReadError);
}

TEST_F(ObscuredDataUtilsTest, SettingsLeaveOutNullsAndDefaultsOnRequest) {
    Record r;
    r.plain = "";
    // Zero numbers and false are left out as defaults, but empty strings and lists are still
    // written. So is inner, though its zero value is dropped, which leaves {}.
    EXPECT_EQ(JsonConvert::Serialize(r, {.ignoreNull = true, .ignoreDefault = true}),
              R"({"nick":"","plain":"","list":[],"inner":{}})");
    EXPECT_EQ(JsonConvert::Serialize(r, {.ignoreNull = false, .ignoreDefault = false}).find("\"saved\":null") !=
                  std::string::npos,
              true);
}

TEST_F(ObscuredDataUtilsTest, StoredValueHandlerReadsMinusOneForKeysNeverSet) {
    auto& handler = StoredValueHandler::Instance();
    // Since -1 stands for a key never set, a stored 0 remains a real value, as the next two steps
    // check.
    EXPECT_EQ(handler.GetCustomSavedValue("never-set-key"), -1);
    handler.SetCustomSavedValue("notification_Daily", 0);
    EXPECT_EQ(handler.GetCustomSavedValue("notification_Daily"), 0);
    handler.SetCustomSavedValue("notification_Daily", 41);
    EXPECT_EQ(handler.GetCustomSavedValue("notification_Daily"), 41);
    // Kept in the settings store, so a later run reads it again.
    engine::PlayerPrefs::Close();
    EXPECT_EQ(handler.GetCustomSavedValue("notification_Daily"), 41);
}
