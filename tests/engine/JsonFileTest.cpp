/*
 * Checks the JSON object reader and the trimming helper. A listener on the debug log gathers error
 * lines while a fixture test runs, so a rejected text is matched both with the empty result and
 * with the one line it logs. The Trim cases stand apart from the fixture and compare plain return
 * values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Trim.h"
#include "engine/core/Application.h"

namespace {

using engine::JsonFile;

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        listener = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Error) errors.push_back(line);
        });
        engine::Debug::SetEcho(false);
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEcho(true);
    }
    std::filesystem::path Write(const std::string& text) {
        // One file name serves all calls: opening the stream empties the file, and the temporary
        // stream closes at the end of its statement, so the text is on disk before the path is
        // returned.
        auto path = engine::Application::persistentDataPath() / "json-file-test.json";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int listener = 0;
    std::vector<std::string> errors;
};

TEST_F(JsonFileTest, AnObjectIsReadAndAnythingElseIsLoggedAndGivesNothing) {
    auto doc = JsonFile::ReadObject(Write(R"({"a": 1})"), "Test");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"], 1);
    EXPECT_TRUE(errors.empty());

    // Malformed text and well-formed JSON of another kind, such as an array or a string, must end
    // in the same message.
    for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "{\"cut\": "}) {
        errors.clear();
        EXPECT_FALSE(JsonFile::ReadObject(Write(text), "Test", "; using defaults")) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind("[Test] ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("is not a JSON object; using defaults"), std::string::npos) << errors[0];
    }
    errors.clear();
    EXPECT_FALSE(JsonFile::ReadObject("/nonexistent/file.json", "Test"));
    EXPECT_FALSE(JsonFile::ReadObject(engine::Application::persistentDataPath(), "Test"));  // a folder
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[Test] Could not read /nonexistent/file.json");
    EXPECT_EQ(errors[1].rfind("[Test] Could not read ", 0), 0u) << errors[1];
}

TEST_F(JsonFileTest, TextInMemoryIsNamedInTheLog) {
    EXPECT_TRUE(JsonFile::ParseObject("{}", "Data/Sums", "Test"));
    EXPECT_FALSE(JsonFile::ParseObject("[]", "Data/Sums", "Test", "; not checked"));
    EXPECT_EQ(errors, (std::vector<std::string>{"[Test] Data/Sums is not a JSON object; not checked"}));
}

TEST(Trim, RemovesOnlyTheGivenCharactersAtEitherEnd) {
    EXPECT_EQ(engine::Trim(std::string_view("\r\rcat\r"), "\r"), "cat");
    EXPECT_EQ(engine::Trim(std::string_view(" dog\r"), "\r"), " dog");
    EXPECT_EQ(engine::Trim(std::string_view(" \t1 2\t "), " \t"), "1 2");
    EXPECT_EQ(engine::Trim(std::string_view("   "), " "), "");
    EXPECT_EQ(engine::Trim(std::string_view(""), " "), "");
    // The set holds three characters, and both the mark and the space after it go from the front.
    EXPECT_EQ(engine::Trim(std::u16string_view(u"\uFEFF Theme\u00A0"), u" \u00A0\uFEFF"), u"Theme");
}

}  // namespace
