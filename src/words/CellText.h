#pragma once
#include <string>
#include <string_view>

namespace lexigrid {

// Whether outside text can go into the grid. A cell holds one UTF-16 code unit, so a letter that needs
// more (a surrogate pair such as an emoji, or a base letter with a combining mark) would be split across
// cells; control characters would reach terminals and pages raw.
class CellText {
public:
    // Why word cannot be hidden in a grid, or empty when it can.
    static std::string WordProblem(std::u16string_view word);
    // Why text cannot be shown as a heading (control characters), or empty when it can.
    static std::string HeadingProblem(std::u16string_view text);
    // text in UTF-8 for a message, control characters and unpaired surrogates written as \uXXXX.
    static std::string Printable(std::u16string_view text);

    static bool IsControl(char32_t c);
    // A mark drawn onto the letter before it (or a zero-width joiner), never a letter of its own.
    static bool IsCombining(char32_t c);
};

}  // namespace lexigrid
