/*
 * Cuts unwanted characters off both ends of a view without copying, so the result points into the
 * caller's text and must not outlive it.
 */
#pragma once
#include <string_view>

namespace engine {

// `text` without the leading and trailing characters that are among `characters`.
template <class Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> text, std::basic_string_view<Char> characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == text.npos) return text.substr(text.size());
    // For "  ab " and a space, first is 2 and last is 3, giving length 2.
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Template deduction ignores conversions, so these overloads let strings and literals be passed
// directly.
inline std::string_view Trim(std::string_view text, std::string_view characters) {
    return Trim<char>(text, characters);
}
inline std::u16string_view Trim(std::u16string_view text, std::u16string_view characters) {
    return Trim<char16_t>(text, characters);
}

}  // namespace engine
