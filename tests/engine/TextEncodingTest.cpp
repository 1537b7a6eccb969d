/*
 * Checks that text survives conversion between UTF-8 and UTF-16, that malformed input turns into
 * U+FFFD instead of failing, and which letters the case functions change.
 */
#include <gtest/gtest.h>

#include "engine/base/AsciiCase.h"
#include "engine/base/TextEncoding.h"

namespace {

TEST(TextEncoding, RoundTripsAcrossPlanes) {
    for (std::string s : {"", "hello", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80 smile"}) {
        EXPECT_EQ(engine::Utf16ToUtf8(engine::Utf8ToUtf16(s)), s);
    }
    EXPECT_EQ(engine::Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(TextEncoding, MalformedInputBecomesReplacement) {
    // The literal is split because "\xFFb" would be read as one hex escape.
    EXPECT_EQ(engine::Utf8ToUtf16("a\xFF"
                                  "b"),
              u"a\uFFFDb");
    EXPECT_EQ(engine::Utf8ToUtf16("a\xE2\x82"), u"a\uFFFD\uFFFD");
    EXPECT_EQ(engine::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(engine::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(TextEncoding, CaseOfGameLetters) {
    EXPECT_EQ(engine::ToUpper(u"abc\u00e9"), u"ABC\u00c9");
    // U+00D7 is the multiplication sign, which sits among the capitals but has no lower case.
    EXPECT_EQ(engine::ToLower(u"XYZ\u00d7"), u"xyz\u00d7");
}

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    // The characters @ [ ` { border the letter ranges.
    EXPECT_EQ(engine::AsciiLower("Content-Type: X1@[`{"), "content-type: x1@[`{");
    EXPECT_EQ(engine::AsciiUpper("isDarkModeEnabled_z"), "ISDARKMODEENABLED_Z");
    EXPECT_EQ(engine::AsciiLower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // UTF-8 bytes pass unchanged
    EXPECT_EQ(engine::AsciiLower('Q'), 'q');
}

}  // namespace
