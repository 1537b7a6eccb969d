#include "puzzle/FilterWordIndex.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace lexigrid {

namespace {

std::vector<std::u16string> WithReversals(const std::vector<std::u16string>& words) {
    std::vector<std::u16string> dictionary;
    for (const auto& word : words) {
        if (word.empty()) continue;
        dictionary.push_back(word);
        dictionary.emplace_back(word.rbegin(), word.rend());
    }
    return dictionary;
}

// The lists compared as raw code units: a board asks for its list's index once, and the word by
// word comparison of the standard strings goes a code unit at a time.
bool SameWords(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size() || std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(char16_t)) != 0)
            return false;
    }
    return true;
}

struct CachedIndex {
    std::vector<std::u16string> words;
    std::shared_ptr<const FilterWordIndex> index;
};

}  // namespace

FilterWordIndex::FilterWordIndex(const std::vector<std::u16string>& filterWords)
    : automaton(WithReversals(filterWords)), words(filterWords.begin(), filterWords.end()) {
    bool shortWord = false;
    for (const auto& word : filterWords) {
        longest = std::max(longest, static_cast<int32_t>(word.size()));
        shortWord = shortWord || (!word.empty() && word.size() < 3);
    }
    blankBreaks = automaton.Symbol(BlankChar) == 0;
    symbols = static_cast<size_t>(automaton.SymbolCount());
    if (shortWord || longest == 0 || symbols > 256) return;
    trigrams.assign(symbols * symbols * symbols, 0);
    for (const auto& word : WithReversals(filterWords)) {
        for (size_t k = 0; k + 2 < word.size(); ++k) {
            const auto a = static_cast<size_t>(automaton.Symbol(word[k]));
            const auto b = static_cast<size_t>(automaton.Symbol(word[k + 1]));
            const auto c = static_cast<size_t>(automaton.Symbol(word[k + 2]));
            trigrams[(a * symbols + b) * symbols + c] = 1;
        }
    }
}

FilterWordIndex::Grid::Grid(const FilterWordIndex& index, const Board& board)
    : index(&index),
      width(std::max(board.columnSize, 0) + 2),
      cells(static_cast<size_t>(width) * static_cast<size_t>(std::max(board.rowSize, 0) + 2), kStop) {
    const uint16_t blank = index.CellSymbol(BlankChar);
    for (int32_t r = 0; r < board.rowSize; ++r) {
        for (int32_t c = 0; c < board.columnSize; ++c) {
            const char16_t letter = board.At(r, c);
            cells[static_cast<size_t>((r + 1) * width + c + 1)] =
                letter == BlankChar ? blank : index.CellSymbol(letter);
        }
    }
}

bool FilterWordIndex::PassesThrough(const Board& board, int32_t row, int32_t col) const {
    if (longest == 0) return false;
    return PassesThrough(Grid(*this, board), row, col);
}

bool FilterWordIndex::PassesThrough(const Grid& grid, int32_t row, int32_t col) const {
    const uint16_t* cells = grid.cells.data();
    const int32_t at = (row + 1) * grid.width + col + 1;
    if (longest == 0 || cells[at] == kStop || (!blankBreaks && cells[at] == CellSymbol(BlankChar))) return false;
    // Each line through the cell once; the reversed words cover the opposite reading.
    const int32_t steps[4] = {1, grid.width, grid.width + 1, grid.width - 1};
    const uint16_t self = cells[at];
    for (int32_t step : steps) {
        if (!trigrams.empty()) {
            // Cells next to a stop cell are inside the grid or on its border, so two steps stay
            // within the cells.
            const uint16_t before = cells[at - step], after = cells[at + step];
            bool possible = false;
            if (before != kStop) {
                possible = (after != kStop && MayHoldWord(before, self, after)) ||
                           (cells[at - 2 * step] != kStop && MayHoldWord(cells[at - 2 * step], before, self));
            }
            if (!possible && after != kStop)
                possible = cells[at + 2 * step] != kStop && MayHoldWord(self, after, cells[at + 2 * step]);
            if (!possible) continue;
        }
        // No filter word spans a stop cell, so the window starts after one.
        int32_t back = 0, p = at;
        while (back < longest - 1 && cells[p - step] != kStop) {
            p -= step;
            ++back;
        }
        int32_t state = 0;
        for (int32_t j = -back; cells[p] != kStop; ++j, p += step) {
            state = automaton.Next(state, cells[p]);
            if (j >= 0) {
                if (automaton.LongestMatch(state) >= j + 1) return true;
                // Any later match starts after the cell.
                if (automaton.Depth(state) <= j) break;
            }
        }
    }
    return false;
}

std::shared_ptr<const FilterWordIndex> FilterWordIndex::For(const std::vector<std::u16string>& filterWords) {
    // Each thread first tries the list it used last, without the lock: workers making boards side
    // by side would otherwise queue on it, each holding it through a whole list comparison.
    thread_local CachedIndex last;
    if (last.index && SameWords(last.words, filterWords)) return last.index;
    last = {filterWords, Shared(filterWords)};
    return last.index;
}

std::shared_ptr<const FilterWordIndex> FilterWordIndex::Shared(const std::vector<std::u16string>& filterWords) {
    static std::mutex lock;
    static std::deque<CachedIndex> cache;  // most recent first
    constexpr size_t kCacheSize = 4;

    std::lock_guard<std::mutex> guard(lock);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (SameWords(it->words, filterWords)) {
            if (it != cache.begin()) {
                CachedIndex hit = std::move(*it);
                cache.erase(it);
                cache.push_front(std::move(hit));
            }
            return cache.front().index;
        }
    }
    cache.push_front({filterWords, std::make_shared<const FilterWordIndex>(filterWords)});
    if (cache.size() > kCacheSize) cache.pop_back();
    return cache.front().index;
}

}  // namespace lexigrid
