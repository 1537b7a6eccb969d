// A words file given on the command line (or --words, --theme, --fill): any bytes must parse without a
// crash, every word let through must fit one letter per cell without control characters, and what is
// printed about a refused word must be clean UTF-8 without control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/TextEncoding.h"
#include "words/CellText.h"
#include "words/FilterWordMatcher.h"
#include "words/LexigridData.h"

using namespace lexigrid;

namespace {

bool Surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Well-formed UTF-8 with no C0, DEL or C1 control character.
bool CleanUtf8(const std::string& text) {
    for (char16_t c : engine::Utf8ToUtf16(text))
        if (CellText::IsControl(c)) return false;
    return engine::Utf16ToUtf8(engine::Utf8ToUtf16(text)) == text;
}

void CheckWord(const std::u16string& word) {
    const std::string problem = CellText::WordProblem(word);
    if (problem.empty()) {
        for (char16_t c : word)
            if (Surrogate(c) || CellText::IsControl(c) || CellText::IsCombining(c)) std::abort();
    }
    if (!CleanUtf8(CellText::Printable(word))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    for (const auto& word :
         LexigridData::ParseCategoryWords(text, '\n', FilterWordMatcher(), std::numeric_limits<int32_t>::max()))
        CheckWord(word);
    // The same text as one heading, and as raw code units (lone surrogates included).
    const std::u16string whole = engine::Utf8ToUtf16(text);
    if (CellText::HeadingProblem(whole).empty())
        for (char16_t c : whole)
            if (CellText::IsControl(c)) std::abort();
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    CheckWord(units);
    return 0;
}
