#include "words/CellText.h"

#include <locale.h>
#include <wchar.h>

#include <cstdio>

#include "engine/base/TextEncoding.h"

namespace lexigrid {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string Hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The C library knows which characters take no column of their own (combining marks, joiners); it is
// asked under a UTF-8 locale of this thread only, whatever the program's own locale is.
locale_t Utf8Locale() {
    // Created on first use and kept for the life of the program. It is null when neither locale
    // exists, and IsCombining then relies on the block table.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

// The blocks of combining marks, for a system without a UTF-8 locale.
bool InCombiningBlock(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D || c == 0x200C;
}

}  // namespace

bool CellText::IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool CellText::IsCombining(char32_t c) {
    // No code point before the first block of combining marks combines: the words of most lists never
    // need the locale, whose making cost three times the checks of all their letters.
    if (c < 0x0300) return false;
    if (InCombiningBlock(c)) return true;
    const locale_t locale = Utf8Locale();
    if (!locale || IsControl(c) || c == 0) return false;
    const locale_t previous = uselocale(locale);
    const int width = wcwidth(static_cast<wchar_t>(c));
    uselocale(previous);
    return width == 0;
}

std::string CellText::WordProblem(std::u16string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
        const char16_t c = word[i];
        // Pairs are tested first, so a surrogate that reaches the next check has no partner. D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (IsHighSurrogate(c) && i + 1 < word.size() && IsLowSurrogate(word[i + 1])) {
            const char32_t full = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (word[i + 1] - 0xDC00);
            return Hex(full) + " needs two cells (one letter per cell)";
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) return "holds a broken character";
        if (IsControl(c)) return "holds the control character " + Hex(c);
        if (IsCombining(c)) return "holds the combining mark " + Hex(c) + ", which cannot have a cell of its own";
    }
    return {};
}

// Combining marks are not looked for here, unlike in WordProblem, since a heading is not split
// into cells.
std::string CellText::HeadingProblem(std::u16string_view text) {
    for (char16_t c : text) {
        if (IsControl(c)) return "holds the control character " + Hex(c);
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A pair is a whole character and may stand in a heading; an unpaired half may not.
            const size_t at = static_cast<size_t>(&c - text.data());
            const bool paired = IsHighSurrogate(c) ? at + 1 < text.size() && IsLowSurrogate(text[at + 1])
                                                   : at > 0 && IsHighSurrogate(text[at - 1]);
            if (!paired) return "holds a broken character";
        }
    }
    return {};
}

std::string CellText::Printable(std::u16string_view text) {
    std::u16string safe;
    std::string out;
    // Ordinary text is gathered in safe and converted in runs; it must be flushed before an escape
    // is added, or the output would be out of order.
    auto flush = [&] {
        out += engine::Utf16ToUtf8(safe);
        safe.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool pairStart = IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
        if (pairStart) {
            safe += c;
            // Takes the second half along, so the loop does not meet it alone and escape it.
            safe += text[++i];
        } else if (IsControl(c) || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            flush();
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            safe += c;
        }
    }
    // Writes the text after the last escape.
    flush();
    return out;
}

}  // namespace lexigrid
