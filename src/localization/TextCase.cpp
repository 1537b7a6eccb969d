/*
 * Changes the case of UTF-8 text by converting it to ICU's UTF-16 string, applying the language's
 * rules and converting back.
 */
#include "localization/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

namespace StandardModule {

namespace {

// The code may come in either letter case. "TR" gives the Turkish locale, under which "i" becomes
// "İ" and not "I"; an empty code takes the root locale, whose rules belong to no single language.
icu::Locale LocaleOf(const std::string& code) {
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.empty() ? icu::Locale::getRoot() : icu::Locale(lower.c_str());
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string TextCase::Upper(std::string_view utf8, const std::string& languageCode) {
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return ToUtf8(text.toUpper(LocaleOf(languageCode)));
}

std::string TextCase::Lower(std::string_view utf8, const std::string& languageCode) {
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return ToUtf8(text.toLower(LocaleOf(languageCode)));
}

}  // namespace StandardModule
