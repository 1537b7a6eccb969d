/*
 * Converts text between UTF-8, UTF-16 and code points, and changes letter case by fixed offsets.
 * The UTF-8 readers and the validity check walk their input with DecodeAt, which moves the index
 * forward even on malformed bytes, so their loops end on any input. On the way out, surrogate
 * pairs are joined into one code point first, and the code point overload of AppendUtf8 then
 * writes the bytes. No state is kept between calls.
 */
#include "engine/base/TextEncoding.h"

namespace engine {
namespace {

// Stands in once per rejected byte, not once per broken character: a truncated E2 82 becomes two
// of them.
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Picks the shortest form that holds cp: U+20AC lies below 0x10000 and becomes E2 82 AC.
// Surrogates are not filtered here, so callers replace lone ones first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes the character at text[i]; false (and one byte consumed) for a malformed sequence.
bool DecodeAt(std::string_view text, size_t& i, char32_t& cp) {
    // The caller must ensure i < text.size().
    unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    // The smallest value that needs this many bytes. It catches overlong forms: C0 80 would decode
    // to 0, which is below 0x80.
    char32_t minimum = 0;
    if (b < 0x80) {
        cp = b;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        extra = 1;
        minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        extra = 2;
        minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        extra = 3;
        minimum = 0x10000;
    } else {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a good character after it survives: in C3 41 the
            // C3 is rejected and the next call reads "A".
            ++i;
            return false;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // Well-formed bits can still spell no character: F4 90 80 80 gives 0x110000, and ED A0 80
    // gives the surrogate 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

}  // namespace

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    // Each code point uses up at least one byte, so this is enough for the whole result.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        out.push_back(DecodeAt(text, i, cp) ? cp : kReplacement);
    }
    return out;
}

// Stricter than plain validity: a NUL character also makes the answer false. Empty text passes.
bool IsUtf8Text(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        if (!DecodeAt(text, i, cp) || cp == 0) return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    // Decoded straight into the result: word lists convert thousands of short words.
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (const auto b = static_cast<unsigned char>(text[i]); b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        AppendUtf16(out, DecodeAt(text, i, cp) ? cp : kReplacement);
    }
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // The bounds test comes before the look at the next unit, so a high half at the very end
        // falls through to the replacement. D83D DE00 joins to 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

char16_t ToUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    // 0xF7 is the division sign, not a letter. 0xFF stays as it is because its capital lies
    // outside Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    return c;
}

char16_t ToLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // 0xD7 is the multiplication sign, the gap in the capitals that matches 0xF7 in the small
    // letters.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

std::u16string ToUpper(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = ToUpper(c);
    return out;
}

std::u16string ToLower(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = ToLower(c);
    return out;
}

}  // namespace engine
