#include "puzzle/FilterWordIndex.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace lexigrid {

FilterWordIndex::FilterWordIndex(const std::vector<std::u16string>& filterWords)
    : asciiSymbols(256, 0), words(filterWords.begin(), filterWords.end()) {
    std::vector<std::u16string> dictionary;
    for (const auto& word : filterWords) {
        if (word.empty()) continue;
        dictionary.push_back(word);
        dictionary.emplace_back(word.rbegin(), word.rend());
        longest = std::max(longest, static_cast<int32_t>(word.size()));
    }
    for (const auto& word : dictionary) {
        if (word.find(BlankChar) != std::u16string::npos) blankBreaks = false;
        for (char16_t c : word) {
            if (Symbol(c) != 0) continue;
            const auto id = static_cast<uint16_t>(symbolCount++);
            if (c < 256) {
                asciiSymbols[c] = id;
            } else {
                otherSymbols.insert(std::upper_bound(otherSymbols.begin(), otherSymbols.end(), std::make_pair(c, uint16_t{0})),
                                    {c, id});
            }
        }
    }

    // Trie first (-1 = no edge), then failure links turn it into a complete automaton.
    next.assign(static_cast<size_t>(symbolCount), -1);
    depth.push_back(0);
    longestMatch.push_back(0);
    for (const auto& word : dictionary) {
        int32_t state = 0;
        for (char16_t c : word) {
            int32_t& edge = next[static_cast<size_t>(state * symbolCount + Symbol(c))];
            if (edge < 0) {
                edge = static_cast<int32_t>(depth.size());
                depth.push_back(depth[static_cast<size_t>(state)] + 1);
                longestMatch.push_back(0);
                next.resize(next.size() + static_cast<size_t>(symbolCount), -1);
            }
            state = next[static_cast<size_t>(state * symbolCount + Symbol(c))];
        }
        longestMatch[static_cast<size_t>(state)] = static_cast<int32_t>(word.size());
    }

    std::vector<int32_t> fail(depth.size(), 0);
    std::deque<int32_t> queue;
    for (int32_t s = 0; s < symbolCount; ++s) {
        int32_t& edge = next[static_cast<size_t>(s)];
        if (edge < 0) edge = 0;
        else queue.push_back(edge);
    }
    while (!queue.empty()) {
        const int32_t state = queue.front();
        queue.pop_front();
        const auto failState = static_cast<size_t>(fail[static_cast<size_t>(state)]);
        longestMatch[static_cast<size_t>(state)] =
            std::max(longestMatch[static_cast<size_t>(state)], longestMatch[failState]);
        for (int32_t s = 0; s < symbolCount; ++s) {
            const auto at = static_cast<size_t>(state * symbolCount + s);
            const int32_t viaFail = next[failState * static_cast<size_t>(symbolCount) + static_cast<size_t>(s)];
            if (next[at] < 0) {
                next[at] = viaFail;
            } else {
                fail[static_cast<size_t>(next[at])] = viaFail;
                queue.push_back(next[at]);
            }
        }
    }
}

int32_t FilterWordIndex::Symbol(char16_t c) const {
    if (c < 256) return asciiSymbols[c];
    auto it = std::lower_bound(otherSymbols.begin(), otherSymbols.end(), std::make_pair(c, uint16_t{0}));
    return (it != otherSymbols.end() && it->first == c) ? it->second : 0;
}

FilterWordIndex::Grid::Grid(const FilterWordIndex& index, const Board& board)
    : index(&index), width(std::max(board.columnSize, 0) + 2),
      cells(static_cast<size_t>(width) * static_cast<size_t>(std::max(board.rowSize, 0) + 2), kStop) {
    const uint16_t blank = index.CellSymbol(BlankChar);
    for (int32_t r = 0; r < board.rowSize; ++r) {
        for (int32_t c = 0; c < board.columnSize; ++c) {
            const char16_t letter = board.At(r, c);
            cells[static_cast<size_t>((r + 1) * width + c + 1)] = letter == BlankChar ? blank : index.CellSymbol(letter);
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
    for (int32_t step : steps) {
        // No filter word spans a stop cell, so the window starts after one.
        int32_t back = 0, p = at;
        while (back < longest - 1 && cells[p - step] != kStop) {
            p -= step;
            ++back;
        }
        int32_t state = 0;
        for (int32_t j = -back; cells[p] != kStop; ++j, p += step) {
            state = next[static_cast<size_t>(state * symbolCount + cells[p])];
            if (j >= 0) {
                if (longestMatch[static_cast<size_t>(state)] >= j + 1) return true;
                // Any later match starts after the cell.
                if (depth[static_cast<size_t>(state)] <= j) break;
            }
        }
    }
    return false;
}

std::shared_ptr<const FilterWordIndex> FilterWordIndex::For(const std::vector<std::u16string>& filterWords) {
    struct Entry {
        std::vector<std::u16string> words;
        std::shared_ptr<const FilterWordIndex> index;
    };
    static std::mutex lock;
    static std::deque<Entry> cache;  // most recent first
    constexpr size_t kCacheSize = 4;

    std::lock_guard<std::mutex> guard(lock);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->words == filterWords) {
            if (it != cache.begin()) {
                Entry hit = std::move(*it);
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
