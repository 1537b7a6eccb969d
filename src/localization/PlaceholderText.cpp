/*
 * Fills numbered placeholders in a text and, in reverse, recovers the values from a finished one.
 * Split cuts a default text into its fixed pieces; Matches checks that a text contains them in
 * order, and ReadValues takes what lies between them.
 */
#include "localization/PlaceholderText.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Trim.h"

namespace StandardModule {

namespace {

// Marks where a placeholder was cut out; one already in a text would be treated as a cut too.
constexpr char kCut = '\x1f';

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string PlaceholderText::Format(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i + 1);
            const std::string inside = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
            // One to three digits only, which keeps stoul in range. Anything else stays as
            // written: "{0} of {2}" with the values 3 and 9 gives "3 of {2}".
            if (!inside.empty() && inside.size() < 4 &&
                std::all_of(inside.begin(), inside.end(), [](unsigned char c) { return std::isdigit(c); })) {
                const size_t index = std::stoul(inside);
                if (index < values.size()) {
                    out += values[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// "Level {0} of {1}" gives the pieces "Level " and " of ". Passes continue from the caller's
// count, and their limit ends the loop when an unpaired brace remains.
PlaceholderText::Splitter PlaceholderText::Split(const std::string& text, int& passes) {
    std::string cut = text;
    while (cut.find_first_of("{}") != std::string::npos && passes < kMaxPasses) {
        ++passes;
        const size_t open = cut.find('{'), close = cut.find('}');
        if (open != std::string::npos && close != std::string::npos && open < close)
            cut.replace(open, close - open + 1, 1, kCut);
    }
    Splitter splitter;
    size_t start = 0;
    while (start <= cut.size()) {
        const size_t end = std::min(cut.find(kCut, start), cut.size());
        if (end > start) splitter.pieces.push_back(cut.substr(start, end - start));
        start = end + 1;
    }
    cut.erase(std::remove(cut.begin(), cut.end(), kCut), cut.end());
    splitter.defaultText = cut;
    return splitter;
}

bool PlaceholderText::Matches(const std::string& text, const Splitter& splitter) {
    // Without this check a text with no fixed pieces would match everything.
    if (splitter.pieces.empty()) return false;
    const std::string folded = Folded(text);
    size_t at = 0;
    for (const auto& piece : splitter.pieces) {
        at = folded.find(Folded(piece), at);
        if (at == std::string::npos) return false;
        at += piece.size();
    }
    return true;
}

// "Level 3 of 9" gives 3 and 9. Blank stretches are dropped, so values are counted by what was
// found, and unlike Matches the search respects case.
std::vector<std::string> PlaceholderText::ReadValues(const std::string& text, const Splitter& splitter) {
    std::vector<std::string> values;
    size_t at = 0;
    auto take = [&values](std::string_view value) {
        auto trimmed = engine::Trim(value, " \t\r\n");
        if (!trimmed.empty()) values.emplace_back(trimmed);
    };
    for (const auto& piece : splitter.pieces) {
        const size_t found = text.find(piece, at);
        if (found == std::string::npos) break;
        take(std::string_view(text).substr(at, found - at));
        at = found + piece.size();
    }
    take(std::string_view(text).substr(std::min(at, text.size())));
    return values;
}

}  // namespace StandardModule
