/*
 * Feeds a word through the automaton one unit at a time and stops at the first filter word that
 * ends.
 */
#include "words/FilterWordMatcher.h"

#include <algorithm>

namespace lexigrid {

FilterWordMatcher::FilterWordMatcher(const std::vector<std::u16string>& filterWords)
    : automaton(filterWords),
      anyPattern(std::any_of(filterWords.begin(), filterWords.end(), [](const auto& w) { return !w.empty(); })) {}

bool FilterWordMatcher::ContainsAny(std::u16string_view word) const {
    // Covers a default-constructed matcher too, whose automaton was given no words.
    if (!anyPattern) return false;
    int32_t state = 0;
    for (char16_t c : word) {
        state = automaton.Next(state, automaton.Symbol(c));
        if (automaton.EndsWord(state)) return true;
    }
    return false;
}

}  // namespace lexigrid
