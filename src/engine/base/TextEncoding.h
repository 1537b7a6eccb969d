#pragma once
#include <string>
#include <string_view>

namespace engine {

// Puzzle text is UTF-16 inside the program; files and screens speak UTF-8.
// Malformed UTF-8 bytes become U+FFFD; unpaired surrogates become U+FFFD on the way out.
std::u16string Utf8ToUtf16(std::string_view text);
// The same decoding to code points (text layout works on whole characters).
std::u32string Utf8ToCodePoints(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same, appended to `out` (writers that fill one buffer).
void AppendUtf8(std::string& out, std::u16string_view text);

// Upper/lower case for the letters the game shows (ASCII and Latin-1 letters).
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);

}  // namespace engine
