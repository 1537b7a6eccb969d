#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/FilterAutomaton.h"

namespace lexigrid {

// Tells whether a word holds any filter word as a substring (exact code units), in one pass over
// the word through a filter-word automaton. Gives the same answer as testing every filter word
// with a substring search. Empty filter words are ignored: they would match every word.
class FilterWordMatcher {
public:
    FilterWordMatcher() = default;
    explicit FilterWordMatcher(const std::vector<std::u16string>& filterWords);

    bool ContainsAny(std::u16string_view word) const;
    bool empty() const { return !anyPattern; }

private:
    FilterAutomaton automaton;
    bool anyPattern = false;
};

}  // namespace lexigrid
