#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lexigrid {

// The code units of a word list as small numbers: 1, 2, ... in code-unit order, and 0 for every code
// unit no word holds.
class FilterSymbols {
public:
    FilterSymbols() = default;
    explicit FilterSymbols(const std::vector<std::u16string>& words);

    // Inline, with no call left in it, so that a scan keeps the tables in registers.
    int32_t Symbol(char16_t c) const {
        if (c < 256) return ascii[c];
        auto it = std::lower_bound(other.begin(), other.end(), std::make_pair(c, uint16_t{0}));
        return it != other.end() && it->first == c ? it->second : 0;
    }
    // Symbol 0 counted.
    int32_t Count() const { return count; }

private:
    int32_t count = 1;
    std::array<uint16_t, 256> ascii{};                 // code units below 256
    std::vector<std::pair<char16_t, uint16_t>> other;  // sorted by code unit
};

// An Aho-Corasick automaton over a list of words, turned into a full transition table so that every
// step is one lookup. The filter-word checks of the word lists use it. Empty words are ignored: they
// would match everywhere.
class FilterAutomaton {
public:
    FilterAutomaton() = default;
    explicit FilterAutomaton(const std::vector<std::u16string>& words);

    // Symbol 0 stands for every code unit no word holds.
    int32_t Symbol(char16_t c) const { return symbols.Symbol(c); }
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
    FilterSymbols symbols;
    int32_t symbolCount = 1;
    std::vector<int32_t> next = {0};  // state * symbolCount + symbol -> state
    std::vector<int32_t> depth = {0};
    std::vector<int32_t> longestMatch = {0};
    std::vector<uint8_t> endsWord = {0};
};

}  // namespace lexigrid
