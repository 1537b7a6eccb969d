#include "puzzle/FilterAutomaton.h"

#include <algorithm>

namespace lexigrid {

FilterSymbols::FilterSymbols(const std::vector<std::u16string>& words) {
    // One symbol per distinct code unit of the words. Those below 256 (nearly all of them) are
    // marked in the table instead of sorted: sorting every code unit of a list took longer than
    // building the automaton that uses them.
    std::vector<char16_t> wide;
    for (const auto& word : words)
        for (char16_t c : word) {
            if (c < 256) ascii[c] = 1;
            else wide.push_back(c);
        }
    for (auto& id : ascii)
        if (id) id = static_cast<uint16_t>(count++);
    std::sort(wide.begin(), wide.end());
    wide.erase(std::unique(wide.begin(), wide.end()), wide.end());
    other.reserve(wide.size());
    for (char16_t c : wide) other.emplace_back(c, static_cast<uint16_t>(count++));
}

FilterAutomaton::FilterAutomaton(const std::vector<std::u16string>& words)
    : symbols(words) {
    // A full table: a row of SymbolCount() moves per state, symbol 0 (a code unit no word holds)
    // leading back to the start.
    struct Table {
        FilterAutomaton& a;
        size_t width;
        size_t AddState(int32_t stateDepth) {
            const size_t state = a.depth.size();
            a.depth.push_back(stateDepth);
            a.longestMatch.push_back(0);
            a.next.resize(a.next.size() + width, kNoMove<int32_t>);
            a.next[state * width] = 0;
            return state;
        }
        int32_t* Moves(size_t state) { return a.next.data() + state * width; }
        int32_t& Depth(size_t state) { return a.depth[state]; }
        int32_t& Longest(size_t state) { return a.longestMatch[state]; }
    };
    // A state per code unit at most: a list of the usual size gets its tables once instead of
    // copied as they grow (a long list shares prefixes, so that bound would be far too much for it).
    size_t codeUnits = 0;
    for (const auto& word : words) codeUnits += word.size();
    const auto width = static_cast<size_t>(SymbolCount());
    const size_t mostStates = codeUnits + 1;
    next.clear();
    depth.clear();
    longestMatch.clear();
    if (mostStates * width <= (size_t{1} << 20)) next.reserve(mostStates * width);
    depth.reserve(mostStates);
    longestMatch.reserve(mostStates);
    Table table{*this, width};
    BuildAhoCorasick(words, symbols, table);
    endsWord.resize(longestMatch.size());
    for (size_t state = 0; state < longestMatch.size(); ++state) endsWord[state] = longestMatch[state] != 0;
}

}  // namespace lexigrid
