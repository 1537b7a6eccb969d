#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexigrid {

// Tells whether a word holds any filter word as a substring (exact code units), in one pass over
// the word: an Aho-Corasick automaton turned into a full transition table. Gives the same answer
// as testing every filter word with a substring search. Empty filter words are ignored: they would
// match every word.
class FilterWordMatcher {
public:
    FilterWordMatcher() = default;
    explicit FilterWordMatcher(const std::vector<std::u16string>& filterWords);

    bool ContainsAny(std::u16string_view word) const;
    bool empty() const { return !anyPattern; }

private:
    int32_t Symbol(char16_t c) const;

    int32_t symbolCount = 1;  // symbol 0: a code unit no filter word holds
    std::vector<uint16_t> asciiSymbols;                       // code units below 256
    std::vector<std::pair<char16_t, int32_t>> otherSymbols;   // sorted by code unit
    std::vector<int32_t> next;   // state * symbolCount + symbol -> state
    std::vector<uint8_t> accepting;  // some filter word ends at this state
    bool anyPattern = false;
};

}  // namespace lexigrid
