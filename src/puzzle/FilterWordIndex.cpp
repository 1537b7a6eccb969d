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

// Four code units from `at`, as one number.
uint64_t Four(const char16_t* at) {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Two words of the same length alike. Every board asks for its list's index, so a filter word of
// four to eight letters is compared as its first and last four code units, with no loop whose end
// depends on the length.
bool SameWord(const char16_t* x, const char16_t* y, size_t length) {
    if (length >= 4 && length <= 8) return ((Four(x) ^ Four(y)) | (Four(x + length - 4) ^ Four(y + length - 4))) == 0;
    if (length < 4)
        return length == 0 || (x[0] == y[0] && x[length / 2] == y[length / 2] && x[length - 1] == y[length - 1]);
    return std::memcmp(x, y, length * sizeof(char16_t)) == 0;
}

bool SameWords(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size() || !SameWord(a[i].data(), b[i].data(), a[i].size())) return false;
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
    for (const auto& word : filterWords) longest = std::max(longest, static_cast<int32_t>(word.size()));
    blankBreaks = automaton.Symbol(BlankChar) == 0;
    symbols = static_cast<size_t>(automaton.SymbolCount());
    // Tables of at most a million bits, runs of four letters where the alphabet allows.
    constexpr size_t kMostBits = size_t{1} << 20;
    auto power = [this](int32_t n) {
        size_t p = 1;
        for (int32_t i = 0; i < n; ++i) p *= symbols;
        return p;
    };
    if (longest == 0) return;
    gram = power(4) <= kMostBits ? 4 : (power(3) <= kMostBits ? 3 : 0);
    if (gram == 0) return;
    runs.assign(power(gram) / 64 + 1, 0);
    const auto span = static_cast<size_t>(gram);
    for (const auto& word : WithReversals(filterWords)) {
        std::vector<uint32_t> letters;
        for (char16_t c : word) letters.push_back(static_cast<uint32_t>(automaton.Symbol(c)));
        if (letters.size() >= span) {
            for (size_t k = 0; k + span <= letters.size(); ++k)
                AddRun({letters.begin() + k, letters.begin() + k + span});
            continue;
        }
        // A shorter word stands in every run of `gram` that holds it, whatever the other cells are:
        // a run through the checked cell that holds the word is among those looked up.
        const size_t free = span - letters.size();
        const size_t fills = power(static_cast<int32_t>(free));
        for (size_t offset = 0; offset <= free; ++offset) {
            for (size_t fill = 0; fill < fills; ++fill) {
                std::vector<uint32_t> run;
                size_t rest = fill;
                for (size_t k = 0; k < span; ++k) {
                    if (k >= offset && k < offset + letters.size()) {
                        run.push_back(letters[k - offset]);
                    } else {
                        run.push_back(static_cast<uint32_t>(rest % symbols));
                        rest /= symbols;
                    }
                }
                AddRun(run);
            }
        }
    }
}

void FilterWordIndex::AddRun(const std::vector<uint32_t>& run) {
    size_t number = 0;
    for (uint32_t symbol : run) number = number * symbols + symbol;
    runs[number >> 6] |= 1ULL << (number & 63);
}

FilterWordIndex::Grid::Grid(const FilterWordIndex& index, const Board& board)
    : index(&index),
      width(std::max(board.columnSize, 0) + 2 * kBorder),
      cells(static_cast<size_t>(width) * static_cast<size_t>(std::max(board.rowSize, 0) + 2 * kBorder), 0) {
    for (int32_t r = 0; r < board.rowSize; ++r)
        for (int32_t c = 0; c < board.columnSize; ++c) Set(r, c, board.At(r, c));
}

bool FilterWordIndex::PassesThrough(const Board& board, int32_t row, int32_t col) const {
    if (longest == 0) return false;
    return PassesThrough(Grid(*this, board), row, col);
}

template <int32_t gram>
uint32_t FilterWordIndex::MayPass(const uint16_t* cells, int32_t at, const int32_t (&steps)[4]) const {
    // All look-ups are made and their bits OR-ed: which one hits is too random to branch on.
    constexpr int32_t kSpan = 2 * gram - 1;
    const auto base = static_cast<uint32_t>(symbols);
    const uint64_t* bits = runs.data();
    uint32_t lines = 0;
    for (size_t line = 0; line < 4; ++line) {
        const int32_t step = steps[line];
        // The cells from gram - 1 before the checked one to gram - 1 after it, and the numbers of
        // each two in a row.
        uint32_t w[kSpan], pair[kSpan - 1];
        for (int32_t k = 0; k < kSpan; ++k) w[k] = cells[at + (k - (gram - 1)) * step];
        for (int32_t k = 0; k + 1 < kSpan; ++k) pair[k] = w[k] * base + w[k + 1];
        // The runs through the checked cell start 0 .. gram - 1 cells into the window.
        uint64_t hit = 0;
        for (int32_t i = 0; i < gram; ++i) {
            const uint32_t number = gram == 4 ? pair[i] * base * base + pair[i + 2] : pair[i] * base + w[i + 2];
            hit |= bits[number >> 6] >> (number & 63);
        }
        lines |= static_cast<uint32_t>(hit & 1) << line;
    }
    return lines;
}

bool FilterWordIndex::Scan(const uint16_t* cells, int32_t at, int32_t step) const {
    // No filter word spans a cell of symbol 0, so the window starts after one.
    int32_t back = 0, p = at;
    while (back < longest - 1 && cells[p - step] != 0) {
        p -= step;
        ++back;
    }
    int32_t state = 0;
    for (int32_t j = -back; cells[p] != 0; ++j, p += step) {
        state = automaton.Next(state, cells[p]);
        if (j >= 0) {
            if (automaton.LongestMatch(state) >= j + 1) return true;
            // Any later match starts after the cell.
            if (automaton.Depth(state) <= j) break;
        }
    }
    return false;
}

bool FilterWordIndex::PassesThrough(const Grid& grid, int32_t row, int32_t col) const {
    const uint16_t* cells = grid.cells.data();
    const int32_t at = (row + Grid::kBorder) * grid.width + col + Grid::kBorder;
    if (longest == 0 || cells[at] == 0 || (!blankBreaks && cells[at] == CellSymbol(BlankChar))) return false;
    // Each line through the cell once; the reversed words cover the opposite reading.
    const int32_t steps[4] = {1, grid.width, grid.width + 1, grid.width - 1};
    const uint32_t lines = gram == 4 ? MayPass<4>(cells, at, steps) : (gram == 3 ? MayPass<3>(cells, at, steps) : 0xf);
    for (size_t line = 0; line < 4; ++line)
        if ((lines >> line & 1) && Scan(cells, at, steps[line])) return true;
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
