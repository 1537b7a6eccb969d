#include "puzzle/FilterAutomaton.h"

#include <algorithm>

namespace lexigrid {

FilterSymbols::FilterSymbols(const std::vector<std::u16string>& words) {
    // One symbol per distinct code unit of the words.
    std::vector<char16_t> units;
    for (const auto& word : words) units.insert(units.end(), word.begin(), word.end());
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    for (char16_t c : units) {
        const auto id = static_cast<uint16_t>(count++);
        if (c < 256) ascii[c] = id;
        else other.emplace_back(c, id);
    }
}

FilterAutomaton::FilterAutomaton(const std::vector<std::u16string>& words)
    : symbols(words), symbolCount(symbols.Count()) {
    size_t codeUnits = 0;
    for (const auto& word : words) codeUnits += word.size();

    // Trie first (-1 = no edge), then failure links turn it into a complete automaton. A state per
    // code unit at most: a list of the usual size gets its tables once instead of copied as they
    // grow (a long list shares prefixes, so that bound would be far too much for it).
    const auto width = static_cast<size_t>(symbolCount);
    const size_t mostStates = codeUnits + 1;
    if (mostStates * width <= (size_t{1} << 20)) next.reserve(mostStates * width);
    depth.reserve(mostStates);
    longestMatch.reserve(mostStates);
    next.assign(width, -1);
    for (const auto& word : words) {
        int32_t state = 0;
        for (char16_t c : word) {
            const size_t at = static_cast<size_t>(state) * width + static_cast<size_t>(Symbol(c));
            if (next[at] < 0) {
                next[at] = static_cast<int32_t>(depth.size());
                depth.push_back(depth[static_cast<size_t>(state)] + 1);
                longestMatch.push_back(0);
                next.resize(next.size() + width, -1);
            }
            state = next[at];
        }
        if (state != 0) longestMatch[static_cast<size_t>(state)] = static_cast<int32_t>(word.size());
    }

    // Breadth first, so a state's failure state is complete before the state itself; a missing
    // edge takes the failure state's edge.
    std::vector<int32_t> fail(depth.size(), 0);
    std::vector<int32_t> queue;  // every state but the start enters once
    queue.reserve(depth.size());
    for (size_t s = 0; s < width; ++s) {
        int32_t& edge = next[s];
        if (edge < 0) edge = 0;
        else queue.push_back(edge);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto state = static_cast<size_t>(queue[head]);
        const auto failState = static_cast<size_t>(fail[state]);
        longestMatch[state] = std::max(longestMatch[state], longestMatch[failState]);
        for (size_t s = 0; s < width; ++s) {
            int32_t& edge = next[state * width + s];
            const int32_t viaFail = next[failState * width + s];
            if (edge < 0) {
                edge = viaFail;
            } else {
                fail[static_cast<size_t>(edge)] = viaFail;
                queue.push_back(edge);
            }
        }
    }
    endsWord.resize(longestMatch.size());
    for (size_t state = 0; state < longestMatch.size(); ++state) endsWord[state] = longestMatch[state] != 0;
}

}  // namespace lexigrid
