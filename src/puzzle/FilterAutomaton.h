#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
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

// A move of an automaton being built that is not made yet: all bits set, in any entry type.
template <typename Entry>
inline constexpr Entry kNoMove = static_cast<Entry>(-1);

// Builds an Aho-Corasick automaton over `words` (empty ones ignored) into `table`, which lays its
// states out its own way (a full table here, the filter index's cache-line rows there):
//   size_t AddState(Entry depth)   a state with every move kNoMove, the longest word 0; its number
//   Entry* Moves(size_t state)     its moves, by symbol: [s] for 1 <= s < symbols.Count() (until the
//                                  next AddState)
//   Entry& Depth(size_t state), Entry& Longest(size_t state)   the longest word ending there
// The trie first, then failure links complete every move.
template <class Table>
void BuildAhoCorasick(const std::vector<std::u16string>& words, const FilterSymbols& symbols, Table& table) {
    using Entry = std::remove_pointer_t<decltype(table.Moves(0))>;
    constexpr Entry kNone = kNoMove<Entry>;
    const auto count = static_cast<size_t>(symbols.Count());
    size_t states = table.AddState(0) + 1;
    for (const auto& word : words) {
        size_t state = 0;
        for (char16_t c : word) {
            const auto s = static_cast<size_t>(symbols.Symbol(c));
            if (table.Moves(state)[s] == kNone) {
                const size_t added = table.AddState(static_cast<Entry>(table.Depth(state) + 1));
                table.Moves(state)[s] = static_cast<Entry>(added);
                states = added + 1;
            }
            state = static_cast<size_t>(table.Moves(state)[s]);
        }
        if (state != 0) table.Longest(state) = static_cast<Entry>(word.size());
    }
    // Breadth first, so a state's failure state is complete before the state itself; a missing
    // move takes the failure state's move, and a state's longest word is at least its failure's.
    std::vector<Entry> fail(states, 0), queue;  // every state but the start enters the queue once
    queue.reserve(states);
    Entry* start = table.Moves(0);
    for (size_t s = 1; s < count; ++s) {
        if (start[s] == kNone) start[s] = 0;
        else queue.push_back(start[s]);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto state = static_cast<size_t>(queue[head]);
        const auto failState = static_cast<size_t>(fail[state]);
        table.Longest(state) = std::max(table.Longest(state), table.Longest(failState));
        Entry* moves = table.Moves(state);
        const Entry* failMoves = table.Moves(failState);
        for (size_t s = 1; s < count; ++s) {
            if (moves[s] == kNone) {
                moves[s] = failMoves[s];
            } else {
                fail[static_cast<size_t>(moves[s])] = failMoves[s];
                queue.push_back(moves[s]);
            }
        }
    }
}

// An Aho-Corasick automaton over a list of words, turned into a full transition table so that every
// step is one lookup. The filter-word checks of the word lists use it. Empty words are ignored: they
// would match everywhere.
class FilterAutomaton {
public:
    FilterAutomaton() = default;
    explicit FilterAutomaton(const std::vector<std::u16string>& words);

    // Symbol 0 stands for every code unit no word holds.
    int32_t Symbol(char16_t c) const { return symbols.Symbol(c); }
    int32_t SymbolCount() const { return symbols.Count(); }
    int32_t StateCount() const { return static_cast<int32_t>(depth.size()); }
    // State 0 is the start: nothing read yet.
    int32_t Next(int32_t state, int32_t symbol) const {
        return next[static_cast<size_t>(state) * static_cast<size_t>(SymbolCount()) + static_cast<size_t>(symbol)];
    }
    // Length of the prefix a state stands for.
    int32_t Depth(int32_t state) const { return depth[static_cast<size_t>(state)]; }
    // Longest word ending at this state, 0 if none.
    int32_t LongestMatch(int32_t state) const { return longestMatch[static_cast<size_t>(state)]; }
    // Some word ends at this state; a byte per state keeps substring scans in cache.
    bool EndsWord(int32_t state) const { return endsWord[static_cast<size_t>(state)] != 0; }

private:
    FilterSymbols symbols;
    std::vector<int32_t> next = {0};  // state * SymbolCount() + symbol -> state
    std::vector<int32_t> depth = {0};
    std::vector<int32_t> longestMatch = {0};
    std::vector<uint8_t> endsWord = {0};
};

}  // namespace lexigrid
