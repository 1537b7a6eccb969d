#include "puzzle/FilterWordIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    : alphabet(filterWords), words(filterWords.begin(), filterWords.end()) {
    size_t codeUnits = 0;
    for (const auto& word : filterWords) {
        longest = std::max(longest, static_cast<int32_t>(word.size()));
        codeUnits += word.size();
    }
    blankBreaks = alphabet.Symbol(BlankChar) == 0;
    // A blank is never part of an occurrence; where words hold it, its own symbol says so.
    blankSymbol = blankBreaks ? 0 : CellSymbol(BlankChar);
    symbols = static_cast<size_t>(alphabet.Count());
    // Tables of at most a million bits, runs of four letters where the alphabet allows.
    constexpr size_t kMostBits = size_t{1} << 20;
    auto power = [this](int32_t n) {
        size_t p = 1;
        for (int32_t i = 0; i < n; ++i) p *= symbols;
        return p;
    };
    if (longest == 0) return;
    const auto dictionary = WithReversals(filterWords);
    // A state per code unit at most; 16-bit entries keep their largest value for "no move yet".
    const size_t mostStates = 2 * codeUnits + 1;
    if (mostStates < 0xffff && longest <= 0xffff) BuildRows(narrowRows, dictionary, mostStates);
    else BuildRows(wideRows, dictionary, mostStates);
    gram = power(4) <= kMostBits ? 4 : (power(3) <= kMostBits ? 3 : 0);
    if (gram == 0) return;
    for (auto& lane : lanes.base) lane = static_cast<int16_t>(symbols);
    for (auto& lane : lanes.square) lane = static_cast<int32_t>((1 << 16) | (symbols * symbols));
    runs.assign(power(gram) / 16 + 1, 0);
    const auto span = static_cast<size_t>(gram);
    std::vector<uint32_t> letters;
    for (const auto& word : dictionary) {
        letters.clear();
        for (char16_t c : word) letters.push_back(static_cast<uint32_t>(alphabet.Symbol(c)));
        if (letters.size() >= span) {
            for (size_t k = 0; k + span <= letters.size(); ++k) AddRun(letters.data() + k, span, 0, span, 0);
            continue;
        }
        // A shorter word stands in every run of `gram` that holds it, whatever the other cells are:
        // a run through the checked cell that holds the word is among those looked up.
        const size_t free = span - letters.size();
        const size_t fills = power(static_cast<int32_t>(free));
        for (size_t offset = 0; offset <= free; ++offset)
            for (size_t fill = 0; fill < fills; ++fill) AddRun(letters.data(), letters.size(), offset, span, fill);
    }
}

template <typename Entry>
void FilterWordIndex::BuildRows(std::vector<Entry>& rows, const std::vector<std::u16string>& dictionary,
                                size_t mostStates) {
    rowShift = 0;
    while ((size_t{1} << rowShift) < kMoves - 1 + symbols) ++rowShift;
    const size_t rowSize = size_t{1} << rowShift;
    // Rows start on a cache line, found once the rows are all there.
    constexpr size_t kLine = 64 / sizeof(Entry);
    // A list of the usual size gets its rows at once instead of copied as they grow (a long list
    // shares prefixes, so the bound would be far too much for it).
    if (mostStates * rowSize <= (size_t{1} << 22)) rows.reserve(mostStates * rowSize + kLine);
    struct Table {
        std::vector<Entry>& rows;
        int32_t shift;
        size_t AddState(Entry depth) {
            const size_t state = rows.size() >> shift;
            rows.resize(rows.size() + (size_t{1} << shift), kNoMove<Entry>);
            Depth(state) = depth;
            Longest(state) = 0;
            return state;
        }
        Entry* Moves(size_t state) { return rows.data() + (state << shift) + kMoves - 1; }
        Entry& Depth(size_t state) { return rows[(state << shift) + kDepth]; }
        Entry& Longest(size_t state) { return rows[(state << shift) + kLongestMatch]; }
    };
    rows.clear();
    Table table{rows, rowShift};
    BuildAhoCorasick(dictionary, alphabet, table);
    const size_t used = rows.size();
    rows.resize(used + kLine, 0);
    rowsStart = (kLine - reinterpret_cast<uintptr_t>(rows.data()) / sizeof(Entry) % kLine) % kLine;
    if (rowsStart != 0) std::memmove(rows.data() + rowsStart, rows.data(), used * sizeof(Entry));
}

void FilterWordIndex::AddRun(const uint32_t* letters, size_t count, size_t offset, size_t span, size_t fill) {
    size_t number = 0;
    for (size_t k = 0; k < span; ++k) {
        size_t symbol;
        if (k >= offset && k < offset + count) {
            symbol = letters[k - offset];
        } else {
            symbol = fill % symbols;
            fill /= symbols;
        }
        number = number * symbols + symbol;
    }
    runs[number >> 4] |= static_cast<uint16_t>(1u << (number & 15));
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
uint32_t FilterWordIndex::MayPass(const uint16_t* cells, int32_t at, int32_t width) const {
    // All look-ups are made and their bits OR-ed: which one hits is too random to branch on.
    constexpr int32_t kSpan = 2 * gram - 1;
    const auto base = static_cast<uint32_t>(symbols);
    const uint16_t* bits = runs.data();
    uint32_t lines = 0;
    for (size_t line = 0; line < 4; ++line) {
        const int32_t step = LineStep(width, line);
        // The cells from gram - 1 before the checked one to gram - 1 after it, and the numbers of
        // each two in a row.
        uint32_t w[kSpan], pair[kSpan - 1];
        for (int32_t k = 0; k < kSpan; ++k) w[k] = cells[at + (k - (gram - 1)) * step];
        for (int32_t k = 0; k + 1 < kSpan; ++k) pair[k] = w[k] * base + w[k + 1];
        // The runs through the checked cell start 0 .. gram - 1 cells into the window.
        uint32_t hit = 0;
        for (int32_t i = 0; i < gram; ++i) {
            const uint32_t number = gram == 4 ? pair[i] * base * base + pair[i + 2] : pair[i] * base + w[i + 2];
            hit |= static_cast<uint32_t>(bits[number >> 4]) >> (number & 15);
        }
        lines |= static_cast<uint32_t>(hit & 1) << line;
    }
    return lines;
}

#if defined(__SSE2__) && defined(__x86_64__)
template <>
[[gnu::always_inline]] inline uint32_t FilterWordIndex::MayPass<4>(const uint16_t* cells, int32_t at,
                                                                   int32_t width) const {
    // The sixteen runs in vector lanes: each line's seven cells in one register, the
    // runs' numbers from pairs of pairs, the table's 16-bit words gathered lane by lane.
    const uint16_t* cell = cells + at;
    const __m128i baseLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.base));
    const __m128i square = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.square));
    // Runs 0..3 of a line (starting 3..0 cells before the checked one), as numbers in 32-bit lanes.
    auto numbers = [&](__m128i w) {
        const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(w, baseLanes), _mm_srli_si128(w, 2));
        return _mm_madd_epi16(_mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 4)), square);
    };
    auto strided = [cell](int32_t step) {
        const auto s = static_cast<ptrdiff_t>(step);
        const uint16_t* before = cell - 3 * s;
        const uint16_t* after = cell + s;
        __m128i w = _mm_cvtsi32_si128(before[0]);
        w = _mm_insert_epi16(w, before[s], 1);
        w = _mm_insert_epi16(w, before[2 * s], 2);
        w = _mm_insert_epi16(w, cell[0], 3);
        w = _mm_insert_epi16(w, after[0], 4);
        w = _mm_insert_epi16(w, after[s], 5);
        w = _mm_insert_epi16(w, after[2 * s], 6);
        return w;
    };
    // The row too cell by cell: the checked cell was just written, and one wide load over that
    // store would wait for it to retire rather than take its value from the store buffer.
    const __m128i n0 = numbers(strided(LineStep(width, 0)));
    const __m128i n1 = numbers(strided(LineStep(width, 1)));
    const __m128i n2 = numbers(strided(LineStep(width, 2)));
    const __m128i n3 = numbers(strided(LineStep(width, 3)));
    // A run's bit is bit (number & 15) of 16-bit word number >> 4.
    const uint16_t* bits = runs.data();
    auto gather = [bits](__m128i a, __m128i b) {
        const __m128i i = _mm_srli_epi32(a, 4), j = _mm_srli_epi32(b, 4);
        // Two word numbers to a move out of the vector: a 64-bit move and a shift cost less than
        // two word extractions.
        const auto i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(i));
        const auto i23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(i, i)));
        const auto j01 = static_cast<uint64_t>(_mm_cvtsi128_si64(j));
        const auto j23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j)));
        __m128i g = _mm_cvtsi32_si128(bits[static_cast<uint32_t>(i01)]);
        g = _mm_insert_epi16(g, bits[i01 >> 32], 1);
        g = _mm_insert_epi16(g, bits[static_cast<uint32_t>(i23)], 2);
        g = _mm_insert_epi16(g, bits[i23 >> 32], 3);
        g = _mm_insert_epi16(g, bits[static_cast<uint32_t>(j01)], 4);
        g = _mm_insert_epi16(g, bits[j01 >> 32], 5);
        g = _mm_insert_epi16(g, bits[static_cast<uint32_t>(j23)], 6);
        g = _mm_insert_epi16(g, bits[j23 >> 32], 7);
        return g;
    };
    // 1 << (number & 15) as a float's exponent, converted back.
    auto bit = [](__m128i n) {
        const __m128i exponent = _mm_add_epi32(_mm_and_si128(n, _mm_set1_epi32(15)), _mm_set1_epi32(127));
        return _mm_cvttps_epi32(_mm_castsi128_ps(_mm_slli_epi32(exponent, 23)));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i g01 = gather(n0, n1), g23 = gather(n2, n3);
    const __m128i h0 = _mm_and_si128(_mm_unpacklo_epi16(g01, zero), bit(n0));
    const __m128i h1 = _mm_and_si128(_mm_unpackhi_epi16(g01, zero), bit(n1));
    const __m128i h2 = _mm_and_si128(_mm_unpacklo_epi16(g23, zero), bit(n2));
    const __m128i h3 = _mm_and_si128(_mm_unpackhi_epi16(g23, zero), bit(n3));
    // Saturating packs keep a hit nonzero: a byte per run, four per line.
    const __m128i hits = _mm_packs_epi16(_mm_packs_epi32(h0, h1), _mm_packs_epi32(h2, h3));
    const auto missed = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hits, zero)));
    // A bit per line: OR each line's four run bits into its lowest, then gather those four.
    uint32_t hit = ~missed & 0xffff;
    hit |= hit >> 1;
    hit |= hit >> 2;
    return ((hit & 0x1111) * 0x1248 >> 12) & 0xf;
}
#endif

template <typename Entry>
bool FilterWordIndex::Scan(const Entry* rows, const uint16_t* cells, int32_t at, int32_t step) const {
    // No filter word spans a cell of symbol 0, so the window starts after one.
    int32_t back = 0, p = at;
    while (back < longest - 1 && cells[p - step] != 0) {
        p -= step;
        ++back;
    }
    const Entry* row = rows;  // the start state
    for (int32_t j = -back; cells[p] != 0; ++j, p += step) {
        row = rows + (static_cast<size_t>(row[kMoves - 1 + cells[p]]) << rowShift);
        if (j >= 0) {
            if (static_cast<int32_t>(row[kLongestMatch]) > j) return true;
            // Any later match starts after the cell.
            if (static_cast<int32_t>(row[kDepth]) <= j) break;
        }
    }
    return false;
}

bool FilterWordIndex::PassesThrough(const Grid& grid, int32_t row, int32_t col) const {
    const uint16_t* cells = grid.cells.data();
    const int32_t at = (row + Grid::kBorder) * grid.width + col + Grid::kBorder;
    // Symbol 0 is in no word; with no words every cell has it.
    if (cells[at] == 0 || cells[at] == blankSymbol) return false;
    if (gram == 4) return Passes<4>(cells, at, grid.width);
    if (gram == 3) return Passes<3>(cells, at, grid.width);
    return ScanLines(cells, at, grid.width, 0xf);
}

template <int32_t gram>
bool FilterWordIndex::Passes(const uint16_t* cells, int32_t at, int32_t width) const {
    const uint32_t lines = MayPass<gram>(cells, at, width);
    return lines != 0 && ScanLines(cells, at, width, lines);
}

bool FilterWordIndex::ScanLines(const uint16_t* cells, int32_t at, int32_t width, uint32_t lines) const {
    for (size_t line = 0; line < 4; ++line)
        if ((lines >> line & 1) &&
            (narrowRows.empty() ? Scan(wideRows.data() + rowsStart, cells, at, LineStep(width, line))
                                : Scan(narrowRows.data() + rowsStart, cells, at, LineStep(width, line))))
            return true;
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
