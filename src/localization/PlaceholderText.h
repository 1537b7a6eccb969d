#pragma once
#include <string>
#include <vector>

namespace StandardModule {

// Placeholders {0}, {1}... of a translation.
struct PlaceholderText {
    // Fills {n} with values[n]; a placeholder beyond the values, or a stray brace, stays as written.
    static std::string Format(const std::string& text, const std::vector<std::string>& values);

    // A default text cut at its placeholders. passes counts the cuts of all of a component's tags
    // together: no more than kMaxPasses are made in all.
    static constexpr int kMaxPasses = 10;
    struct Splitter {
        std::vector<std::string> pieces;  // the literal parts, empty ones dropped
        std::string defaultText;          // the text with the placeholders cut out
    };
    static Splitter Split(const std::string& text, int& passes);
    // The values a formatted text holds between the splitter's pieces (trimmed, empty ones dropped).
    static std::vector<std::string> ReadValues(const std::string& text, const Splitter& splitter);
    // The text holds every piece, in order (letter case ignored).
    static bool Matches(const std::string& text, const Splitter& splitter);
};

}  // namespace StandardModule
