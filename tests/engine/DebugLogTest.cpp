/*
 * Checks that text holding control characters or broken UTF-8 cannot break up the log. The first
 * test compares the escaping function with expected strings; the second sends a message with a
 * newline through Debug::Log and compares the file with what a listener heard. Log file, echo and
 * listeners are shared by the whole process, so the second test undoes its changes before it reads
 * the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Debug.h"

namespace {

namespace fs = std::filesystem;
using engine::Debug;

// A value from outside (a push message, a file name) goes into the log as one line of text.
TEST(DebugLog, ValuesAreEscapedIntoOneLineOfText) {
    // The explicit length 7 keeps the text after the NUL, where a plain literal would end. Tabs
    // pass unescaped, unlike the other control characters here.
    const std::pair<std::string, std::string> cases[] = {
        {"plain [Tag] text", "plain [Tag] text"},
        {"k=x\nerror: FORGED", "k=x\\nerror: FORGED"},
        {"a\rb\tc", "a\\rb\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\x7f", "\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // UTF-8 stays
        {"\xff\xc3", "\\xff\\xc3"},                                                                  // not UTF-8
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(Debug::Escaped(message), shown) << shown;
}

TEST(DebugLog, AForgedLineStaysInsideItsOwnLineOfTheFile) {
    const fs::path file = fs::temp_directory_path() / ("lexigrid-debuglog-" + std::to_string(::getpid()) + ".log");
    fs::remove(file);
    ASSERT_TRUE(Debug::SetLogFile(file));
    const bool echo = Debug::echo();
    Debug::SetEcho(false);
    std::string heard;
    const int id = Debug::AddListener([&](engine::LogType, const std::string& line) { heard = line; });
    Debug::Log("[PushMessages] Message data: k=x\nerror: FORGED");
    Debug::RemoveListener(id);
    Debug::SetEcho(echo);
    // The file is let go before it is read back and removed.
    Debug::SetLogFile({});
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "info: [PushMessages] Message data: k=x\\nerror: FORGED\n");
    EXPECT_EQ(heard, "[PushMessages] Message data: k=x\nerror: FORGED");  // listeners get the value itself
    fs::remove(file);
}

}  // namespace
