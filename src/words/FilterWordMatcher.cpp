#include "words/FilterWordMatcher.h"

#include <algorithm>
#include <deque>

namespace lexigrid {

FilterWordMatcher::FilterWordMatcher(const std::vector<std::u16string>& filterWords) : asciiSymbols(256, 0) {
    // Symbols: one per distinct code unit of the filter words.
    std::vector<char16_t> units;
    for (const auto& word : filterWords) units.insert(units.end(), word.begin(), word.end());
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    for (char16_t c : units) {
        if (c < 256) asciiSymbols[c] = static_cast<uint16_t>(symbolCount);
        else otherSymbols.emplace_back(c, symbolCount);
        ++symbolCount;
    }

    // The trie, with -1 for missing edges.
    next.assign(symbolCount, -1);
    accepting.assign(1, 0);
    for (const auto& word : filterWords) {
        if (word.empty()) continue;
        anyPattern = true;
        int32_t state = 0;
        for (char16_t c : word) {
            int32_t& edge = next[static_cast<size_t>(state) * symbolCount + Symbol(c)];
            if (edge < 0) {
                edge = static_cast<int32_t>(accepting.size());
                accepting.push_back(0);
                next.resize(next.size() + symbolCount, -1);
            }
            state = next[static_cast<size_t>(state) * symbolCount + Symbol(c)];
        }
        accepting[state] = 1;
    }

    // Failure links breadth first; missing edges take the failure state's edge, so every
    // transition is one table lookup.
    std::vector<int32_t> fail(accepting.size(), 0);
    std::deque<int32_t> queue;
    for (int32_t s = 0; s < symbolCount; ++s) {
        int32_t& edge = next[s];
        if (edge < 0) edge = 0;
        else { fail[edge] = 0; queue.push_back(edge); }
    }
    while (!queue.empty()) {
        int32_t state = queue.front();
        queue.pop_front();
        accepting[state] = accepting[state] | accepting[fail[state]];
        for (int32_t s = 0; s < symbolCount; ++s) {
            int32_t& edge = next[static_cast<size_t>(state) * symbolCount + s];
            int32_t viaFail = next[static_cast<size_t>(fail[state]) * symbolCount + s];
            if (edge < 0) edge = viaFail;
            else { fail[edge] = viaFail; queue.push_back(edge); }
        }
    }
}

int32_t FilterWordMatcher::Symbol(char16_t c) const {
    if (c < 256) return asciiSymbols.empty() ? 0 : asciiSymbols[c];
    auto it = std::lower_bound(otherSymbols.begin(), otherSymbols.end(), std::make_pair(c, int32_t{0}),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != otherSymbols.end() && it->first == c ? it->second : 0;
}

bool FilterWordMatcher::ContainsAny(std::u16string_view word) const {
    if (!anyPattern) return false;
    int32_t state = 0;
    for (char16_t c : word) {
        state = next[static_cast<size_t>(state) * symbolCount + Symbol(c)];
        if (accepting[state]) return true;
    }
    return false;
}

}  // namespace lexigrid
