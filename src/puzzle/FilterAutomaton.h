#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lexigrid {

// An Aho-Corasick automaton over a list of words, turned into a full transition table so that every
// step is one lookup. The filter-word checks of the generators and of the word lists share it.
// Empty words are ignored: they would match everywhere.
class FilterAutomaton {
public:
    FilterAutomaton() = default;
    explicit FilterAutomaton(const std::vector<std::u16string>& words);

    // Symbol 0 stands for every code unit no word holds. Inline, with no call left in it, so that a
    // scan keeps the tables in registers.
    int32_t Symbol(char16_t c) const {
        if (c < 256) return asciiSymbols[c];
        auto it = std::lower_bound(otherSymbols.begin(), otherSymbols.end(), std::make_pair(c, uint16_t{0}));
        return it != otherSymbols.end() && it->first == c ? it->second : 0;
    }
    int32_t SymbolCount() const { return symbolCount; }
    int32_t StateCount() const { return static_cast<int32_t>(depth.size()); }
    // State 0 is the start: nothing read yet.
    int32_t Next(int32_t state, int32_t symbol) const {
        return next[static_cast<size_t>(state) * static_cast<size_t>(symbolCount) + static_cast<size_t>(symbol)];
    }
    // Length of the prefix a state stands for.
    int32_t Depth(int32_t state) const { return depth[static_cast<size_t>(state)]; }
    // Longest word ending at this state, 0 if none.
    int32_t LongestMatch(int32_t state) const { return longestMatch[static_cast<size_t>(state)]; }
    // Some word ends at this state; a byte per state keeps substring scans in cache.
    bool EndsWord(int32_t state) const { return endsWord[static_cast<size_t>(state)] != 0; }

private:
    int32_t symbolCount = 1;
    std::array<uint16_t, 256> asciiSymbols{};                 // code units below 256
    std::vector<std::pair<char16_t, uint16_t>> otherSymbols;  // sorted by code unit
    std::vector<int32_t> next = {0};                          // state * symbolCount + symbol -> state
    std::vector<int32_t> depth = {0};
    std::vector<int32_t> longestMatch = {0};
    std::vector<uint8_t> endsWord = {0};
};

}  // namespace lexigrid
