#include "puzzle/NewBoardCreatorHelper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/base/Debug.h"
#include "puzzle/AsyncTask.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/GridDirections.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {

namespace {

using Coord = Coordinates::Coord;
using WordCoordinates = Coordinates::WordCoordinates;

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// The four line families. Both scanners list a family's segments in enumeration order: an outer
// loop over the start column X, an inner one over the start row Y, ascending.
enum Family : uint8_t { DownRight = 0, DownLeft = 1, Horizontal = 2, Vertical = 3 };

// Each family's direction from a segment's start to its end.
constexpr GridDirection kFamilyDirections[4] = {
    kGridDirections[*GridDirectionIndex(1, 1)], kGridDirections[*GridDirectionIndex(1, -1)],
    kGridDirections[*GridDirectionIndex(0, 1)], kGridDirections[*GridDirectionIndex(1, 0)]};

WordCoordinates Segment(Family family, int32_t x, int32_t y, int32_t length) {
    const int32_t k = length - 1;
    const GridDirection d = kFamilyDirections[family];
    return {Coord(x, y), Coord(x + k * d.col, y + k * d.row)};
}

// Portable popcount: without a target flag the builtin becomes a library call.
size_t Popcount(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<size_t>((v * 0x0101010101010101ULL) >> 56);
}

// The place of set bit i (from 0, below the count of set bits) of v. The byte holding it is found
// from the bytes' running counts, compared all at once, so no loop runs over more than a byte.
int SelectBit(uint64_t v, size_t i) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    uint64_t counts = v - ((v >> 1) & 0x5555555555555555ULL);
    counts = (counts & 0x3333333333333333ULL) + ((counts >> 2) & 0x3333333333333333ULL);
    counts = (counts + (counts >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    const uint64_t running = counts * kOnes;  // byte k: set bits in bytes 0 .. k (at most 64)
    // Bytes whose running count is at most i have their high bit left set; they are the lowest ones.
    const uint64_t passed = ((i * kOnes) | kHigh) - running;
    const auto byte = static_cast<unsigned>((((passed & kHigh) >> 7) * kOnes) >> 56);
    const auto before = static_cast<size_t>(byte ? (running >> (8 * byte - 8)) & 0xff : 0);
    uint64_t bits = (v >> (8 * byte)) & 0xff;
    for (size_t k = i - before; k; --k) bits &= bits - 1;
    return static_cast<int>(8 * byte) + std::countr_zero(bits);
}

// The letters of a job's words numbered 0, 1, ... in order of first use. A letter of none of them
// reads as symbol 0 (placed letters always come from the words).
class LetterSymbols {
public:
    explicit LetterSymbols(const std::vector<std::u16string>& words) {
        small.fill(0);
        for (const auto& w : words)
            for (char16_t c : w) Add(c);
    }

    int32_t Of(char16_t c) const {
        if (c < small.size()) return small[c] ? small[c] - 1 : 0;
        for (const auto& [letter, id] : others)
            if (letter == c) return id;
        return 0;
    }
    int32_t count() const { return total; }

private:
    void Add(char16_t c) {
        if (c < small.size()) {
            if (!small[c]) small[c] = static_cast<uint16_t>(++total);  // id + 1
            return;
        }
        for (const auto& other : others)
            if (other.first == c) return;
        others.emplace_back(c, total++);
    }

    std::array<uint16_t, 256> small;  // code unit -> symbol + 1
    std::vector<std::pair<char16_t, int32_t>> others;
    int32_t total = 0;
};

// Eight 16-bit lanes, one grid column each (bit y is row y).
#if defined(__GNUC__) || defined(__clang__)
// The compilers' vector types: one register of the target (SSE2, NEON, wasm SIMD), plain
// operations where it has none.
using Lanes = uint16_t __attribute__((vector_size(16)));
#else
struct Lanes {
    uint16_t v[8]{};
    Lanes() = default;
    Lanes(unsigned every) {  // a scalar stands for every lane, as with the vector types
        for (auto& lane : v) lane = static_cast<uint16_t>(every);
    }
    template <class Op>
    friend Lanes Each(Lanes a, Lanes b, Op op) {
        for (size_t i = 0; i < 8; ++i) a.v[i] = static_cast<uint16_t>(op(a.v[i], b.v[i]));
        return a;
    }
    friend Lanes operator&(Lanes a, Lanes b) {
        return Each(a, b, [](unsigned p, unsigned q) { return p & q; });
    }
    friend Lanes operator|(Lanes a, Lanes b) {
        return Each(a, b, [](unsigned p, unsigned q) { return p | q; });
    }
    friend Lanes operator^(Lanes a, Lanes b) {
        return Each(a, b, [](unsigned p, unsigned q) { return p ^ q; });
    }
    friend Lanes operator+(Lanes a, Lanes b) {
        return Each(a, b, [](unsigned p, unsigned q) { return p + q; });
    }
    friend Lanes operator-(Lanes a, Lanes b) {
        return Each(a, b, [](unsigned p, unsigned q) { return p - q; });
    }
    friend Lanes operator~(Lanes a) {
        return Each(a, a, [](unsigned p, unsigned) { return ~p; });
    }
    friend Lanes operator>>(Lanes a, int s) {
        return Each(a, a, [s](unsigned p, unsigned) { return p >> s; });
    }
    Lanes& operator|=(Lanes b) { return *this = *this | b; }
    Lanes& operator^=(Lanes b) { return *this = *this ^ b; }
    Lanes& operator+=(Lanes b) { return *this = *this + b; }
};
#endif

// Grids up to 16 cells wide: each column's placed cells and, per letter, the cells holding it are
// 16-bit lanes, one lane per column, so one pass over a word's letters tests every start of a
// family at once, eight start columns a register. A family's letter k of the segments starting in
// columns x.. lies in the columns k * dx further (a load at that offset, the grid padded by empty
// columns both sides) and k * dy rows down (a shift of every lane). The results read as 256 bits,
// cell (x, y) at bit x * 16 + y, ascending in the enumeration order (start column outer, start row
// inner); the down-left family, listed from the right, has its lanes turned around first.
class LaneScanner {
public:
    static constexpr int32_t kMaxSide = 16;
    using Bits = std::array<uint64_t, 4>;

    // Each word's letters are read as symbols once, not at every scan.
    LaneScanner(int32_t n, const std::vector<std::u16string>& words)
        : n(n), symbols(words), letters(static_cast<size_t>(symbols.count())), starts(StartsOf(std::max(n, 0))) {
        for (const auto& w : words) {
            wordStarts.push_back(wordSymbols.size());
            for (char16_t c : w) wordSymbols.push_back(symbols.Of(c));
        }
    }

    void Clear() {
        placed = {};
        std::fill(letters.begin(), letters.end(), Columns{});
    }

    // Letter k of word `slot` at (x, y).
    void Place(int32_t x, int32_t y, char16_t, size_t slot, size_t k) {
        // The first letter written to a cell is the one compared.
        const auto column = static_cast<size_t>(kPad + x);
        const auto fresh = static_cast<uint16_t>((1u << y) & ~placed[column]);
        placed[column] |= fresh;
        letters[static_cast<size_t>(wordSymbols[wordStarts[slot] + k])][column] |= fresh;
    }

    bool ScanDiagonal(const std::u16string& w, size_t slot) {
        straight = false;
        if (!Prepare(w, slot)) return false;
        const bool any = Scan<DownRight>(lists[0], counts[0]) | Scan<DownLeft>(lists[1], counts[1]);
        return any;
    }

    bool ScanStraight(const std::u16string& w, size_t slot) {
        straight = true;
        if (!Prepare(w, slot)) return false;
        const bool any = Scan<Horizontal>(lists[0], counts[0]) | Scan<Vertical>(lists[1], counts[1]);
        // Rows list a segment that also fits backwards twice; their reversed readings are those entries.
        counts[0].forward += counts[0].reversed;
        counts[0].reversed = 0;
        return any;
    }

    size_t ForwardCount() const { return counts[0].forward + counts[1].forward; }
    size_t ReversedCount() const { return counts[0].reversed + counts[1].reversed; }
    size_t DownRightCount(bool reversed) const { return reversed ? counts[0].reversed : counts[0].forward; }

    WordCoordinates Forward(size_t i) const {
        if (i < counts[0].forward) {
            if (!straight) return At(DownRight, SelectBit(lists[0].forward, i));
            // A row segment that also fits backwards is listed twice, right after itself.
            for (size_t j = 0;; ++j) {
                const size_t here = Popcount(lists[0].forward[j]) + Popcount(lists[0].reversed[j]);
                if (i >= here) {
                    i -= here;
                    continue;
                }
                for (uint64_t bits = lists[0].forward[j];; bits &= bits - 1) {
                    const int bit = std::countr_zero(bits);
                    const size_t entries = 1 + ((lists[0].reversed[j] >> bit) & 1);
                    if (i < entries) return At(Horizontal, static_cast<int32_t>(j * 64) + bit);
                    i -= entries;
                }
            }
        }
        return At(straight ? Vertical : DownLeft, SelectBit(lists[1].forward, i - counts[0].forward));
    }

    WordCoordinates Reversed(size_t i) const {
        if (i < counts[0].reversed) return At(DownRight, SelectBit(lists[0].reversed, i));
        return At(straight ? Vertical : DownLeft, SelectBit(lists[1].reversed, i - counts[0].reversed));
    }

private:
    static constexpr int32_t kPad = kMaxSide;
    static constexpr int32_t kLanes = static_cast<int32_t>(sizeof(Lanes) / sizeof(uint16_t));
    // Column x is lane kPad + x; the lanes either side stay empty.
    using Columns = std::array<uint16_t, kPad + kMaxSide + kPad>;
    // Lane x: column x. A register's window may start at any column, so the lanes past the grid
    // take the stores and loads that run over its edge.
    using Grid = std::array<uint16_t, kMaxSide + kMaxSide>;

    struct Lists {
        Bits forward, reversed;
    };
    struct Counts {
        size_t forward = 0, reversed = 0;
    };

    // Where each family's segments of each length may start on a grid of side `side` (rows stop one
    // short of the last row, columns one short of the last column, as the segment lists always had
    // them): by length, then family. Made once for every side.
    static const std::array<Grid, 4>* StartsOf(int32_t side) {
        static const auto all = [] {
            std::vector<std::array<Grid, 4>> starts((kMaxSide + 1) * (kMaxSide + 1));
            for (int32_t s = 2; s <= kMaxSide; ++s) {
                for (int32_t len = 2; len <= s; ++len) {
                    auto& of = starts[static_cast<size_t>(s * (kMaxSide + 1) + len)];
                    auto mark = [&](Family f, int32_t firstX, int32_t lastX, int32_t lastY) {
                        of[f] = Grid{};
                        for (int32_t x = firstX; x <= lastX; ++x)
                            of[f][static_cast<size_t>(x)] = static_cast<uint16_t>((2u << lastY) - 1);
                    };
                    mark(DownRight, 0, s - len, s - len);
                    mark(DownLeft, len - 1, s - 1, s - len);
                    mark(Horizontal, 0, s - len, s - 2);
                    mark(Vertical, 0, s - 2, s - len);
                }
            }
            return starts;
        }();
        return all.data() + side * (kMaxSide + 1);
    }

    template <class Array>
    static Lanes Load(const Array& columns, int32_t offset) {
        Lanes lanes;
        std::memcpy(static_cast<void*>(&lanes), columns.data() + offset, sizeof lanes);
        return lanes;
    }
    static void Store(Grid& grid, int32_t offset, const Lanes& lanes) {
        std::memcpy(grid.data() + offset, &lanes, sizeof lanes);
    }

    bool Prepare(const std::u16string& w, size_t slot) {
        for (auto& c : counts) c = {};
        length = static_cast<int32_t>(w.size());
        if (length < 2 || length > n) return false;
        forwardLetters = wordSymbols.data() + wordStarts[slot];
        return true;
    }

    // The family's forward list (fits, at most two placed cells), its reversed one, and whether any
    // start fits at all (up to three placed cells). Only the registers holding start columns are
    // scanned, the first from the first start column on; one instance a family, so its steps are
    // constants in the loop.
    template <Family family>
    bool Scan(Lists& out, Counts& count) const {
        int32_t first = 0, last = n - length;  // start columns
        if (family == DownLeft) first = length - 1, last = n - 1;
        if (family == Vertical) last = n - 2;
        Grid forward{}, reversed{};
        bool any = false;
        if (last - first < kLanes) any = ScanLanes<family, 1>(first, forward, reversed, count);
        else any = ScanLanes<family, 2>(first, forward, reversed, count);
        if constexpr (family == DownLeft) {
            Mirror(forward);
            Mirror(reversed);
        }
        static_assert(sizeof(Bits) == kMaxSide * sizeof(uint16_t));
        std::memcpy(out.forward.data(), forward.data(), sizeof(Bits));
        std::memcpy(out.reversed.data(), reversed.data(), sizeof(Bits));
        return any;
    }

    // Start columns from `column` on, R registers of them.
    template <Family family, size_t R>
    bool ScanLanes(int32_t column, Grid& forward, Grid& reversed, Counts& count) const {
        constexpr int32_t dx = kFamilyDirections[family].col, dy = kFamilyDirections[family].row;
        Lanes forwardMismatch[R]{}, reversedMismatch[R]{}, ones[R]{}, twos[R]{}, many[R]{};
        const auto last = static_cast<size_t>(length - 1);
        for (size_t k = 0; k <= last; ++k) {
            const int32_t offset = kPad + column + static_cast<int32_t>(k) * dx;
            const int shift = static_cast<int>(k) * dy;
            const Columns& forwardLetter = letters[static_cast<size_t>(forwardLetters[k])];
            const Columns& reversedLetter = letters[static_cast<size_t>(forwardLetters[last - k])];
            for (size_t r = 0; r < R; ++r) {
                const int32_t at = offset + static_cast<int32_t>(r) * kLanes;
                const Lanes here = Load(placed, at);
                forwardMismatch[r] |= (here & ~Load(forwardLetter, at)) >> shift;
                reversedMismatch[r] |= (here & ~Load(reversedLetter, at)) >> shift;
                // Per-start count of placed cells, saturating at 4: ones + 2 * twos, `many` once >= 4.
                const Lanes cells = here >> shift;
                const Lanes carry = ones[r] & cells;
                ones[r] ^= cells;
                many[r] |= twos[r] & carry;
                twos[r] ^= carry;
            }
        }
        const Grid& from = starts[length][family];
        Lanes any{}, forwardBits{}, reversedBits{};
        for (size_t r = 0; r < R; ++r) {
            const int32_t at = column + static_cast<int32_t>(r) * kLanes;
            const Lanes valid = Load(from, at) & ~forwardMismatch[r] & ~many[r];
            const Lanes fits = valid & ~(ones[r] & twos[r]);
            const Lanes fitsBackwards = fits & ~reversedMismatch[r];
            any |= valid;
            Store(forward, at, fits);
            Store(reversed, at, fitsBackwards);
            forwardBits += LaneBitCounts(fits);
            reversedBits += LaneBitCounts(fitsBackwards);
        }
        count.forward = SumLanes(forwardBits);
        count.reversed = SumLanes(reversedBits);
        uint64_t halves[2];
        std::memcpy(halves, &any, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }

    // Each byte's set bits, counted in that byte.
    static Lanes LaneBitCounts(Lanes v) {
        v = v - ((v >> 1) & 0x5555);
        v = (v & 0x3333) + ((v >> 2) & 0x3333);
        return (v + (v >> 4)) & 0x0f0f;
    }
    // The sum of byte counts from LaneBitCounts of one family's registers: below 256 in all (a family
    // has fewer starts), so no partial sum carries across bytes.
    static size_t SumLanes(const Lanes& v) {
        uint64_t halves[2];
        std::memcpy(halves, &v, sizeof halves);
        return static_cast<size_t>(((halves[0] + halves[1]) * 0x0101010101010101ULL) >> 56);
    }

    // Lane x becomes lane n - 1 - x (the lanes from n on are empty).
    void Mirror(Grid& lanes) const { std::reverse(lanes.begin(), lanes.begin() + n); }

    WordCoordinates At(Family family, int32_t cell) const {
        const int32_t x = cell / kMaxSide, y = cell % kMaxSide;
        return Segment(family, family == DownLeft ? n - 1 - x : x, y, length);
    }

    static int32_t SelectBit(const Bits& b, size_t i) {
        for (size_t j = 0;; ++j) {
            const size_t here = Popcount(b[j]);
            if (i >= here) {
                i -= here;
                continue;
            }
            return static_cast<int32_t>(j * 64) + lexigrid::SelectBit(b[j], i);
        }
    }

    int32_t n;
    LetterSymbols symbols;
    Columns placed{};
    std::vector<Columns> letters;  // per symbol: the placed cells holding it
    std::array<Lists, 2> lists;    // down-right and down-left, or rows and columns
    std::array<Counts, 2> counts;
    bool straight = false;
    int32_t length = 0;
    std::vector<int32_t> wordSymbols;         // every word's letters as symbols, one after another
    std::vector<size_t> wordStarts;           // by slot
    const std::array<Grid, 4>* starts;        // by length
    const int32_t* forwardLetters = nullptr;  // the scanned word's symbols
};

// Grids up to 64 cells wide: each column's placed cells and, per letter, the cells holding it are
// bit masks over the rows, so one pass over a start column evaluates every segment starting in it.
class MaskScanner {
public:
    MaskScanner(int32_t n, const std::vector<std::u16string>& words)
        : n(n), colMask(static_cast<size_t>(n)), symbols(words) {
        letterMask.assign(static_cast<size_t>(symbols.count()) * static_cast<size_t>(n), 0);
    }

    // The symbol numbering survives, so one scanner serves all attempts of a job.
    void Clear() {
        std::fill(colMask.begin(), colMask.end(), 0);
        std::fill(letterMask.begin(), letterMask.end(), 0);
    }

    void Place(int32_t x, int32_t y, char16_t letter, size_t, size_t) {
        const uint64_t bit = 1ULL << y;
        uint64_t& placed = colMask[static_cast<size_t>(x)];
        if (placed & bit) return;  // the first letter written to a cell is the one compared
        placed |= bit;
        letterMask[static_cast<size_t>(symbols.Of(letter) * n + x)] |= bit;
    }

    // Candidate lists of a diagonal word (both diagonal families) or a straight one (rows, then
    // columns). Returns whether any segment was valid.
    bool ScanDiagonal(const std::u16string& w, size_t) {
        straight = false;
        rows.clear();
        const auto length = static_cast<int32_t>(w.size());
        if (length < 2 || length > n) return false;
        Prepare(w);
        uint64_t any = 0;
        for (int32_t x = 0; x <= n - length; ++x) any |= ScanRow(DownRight, x, length, n - length + 1);
        for (int32_t x = n - 1; x >= length - 1; --x) any |= ScanRow(DownLeft, x, length, n - length + 1);
        Count();
        return any != 0;
    }

    bool ScanStraight(const std::u16string& w, size_t) {
        straight = true;
        rows.clear();
        const auto length = static_cast<int32_t>(w.size());
        if (length < 2 || length > n) return false;
        Prepare(w);
        uint64_t any = 0;
        for (int32_t x = 0; x <= n - length; ++x) any |= ScanRow(Horizontal, x, length, n - 1);
        for (int32_t x = 0; x <= n - 2; ++x) any |= ScanRow(Vertical, x, length, n - length + 1);
        Count();
        return any != 0;
    }

    size_t ForwardCount() const { return forwardCount; }
    size_t ReversedCount() const { return reversedCount; }
    // Entries of the down-right family, which lead a diagonal word's lists.
    size_t DownRightCount(bool reversed) const { return reversed ? downRightReversed : downRightForward; }

    // Turns a position in the forward list back into a segment, without the list ever being
    // stored. It needs i < ForwardCount(), as the loops below have no end test of their own.
    WordCoordinates Forward(size_t i) const {
        const Row& row = Find(i, &Row::forwardBefore);
        i -= row.forwardBefore;
        if (straight && row.family == Horizontal) {
            // A row segment that also fits backwards is listed twice, right after itself.
            for (uint64_t bits = row.forward;; bits &= bits - 1) {
                // With forward starts at rows 1 and 3 and row 1 also fitting backwards, the list
                // reads 1, 1, 3. For i = 2, row 1 uses up two entries, i drops to 0 and row 3 is
                // returned.
                const int y = std::countr_zero(bits);
                const size_t here = 1 + ((row.reversed >> y) & 1);
                if (i < here) return Segment(row.family, row.x, y, length);
                i -= here;
            }
        }
        return Segment(row.family, row.x, SelectBit(row.forward, i), length);
    }

    WordCoordinates Reversed(size_t i) const {
        const Row& row = Find(i, &Row::reversedBefore);
        return Segment(row.family, row.x, SelectBit(row.reversed, i - row.reversedBefore), length);
    }

private:
    // One start column of one family that has at least one forward candidate. Bit y of a mask is
    // the segment starting in row y.
    struct Row {
        uint64_t forward;
        // A subset of forward: these segments fit the word in both readings.
        uint64_t reversed;
        int32_t x;
        Family family;
        uint32_t forwardBefore = 0;  // entries of the forward list in earlier rows
        uint32_t reversedBefore = 0;
    };

    // The row holding entry i: the last one whose entries start at or before i (rows that add
    // nothing to this list share their successor's start, so the last one is the right one).
    const Row& Find(size_t i, uint32_t Row::*before) const {
        // Needs at least one row. The first row starts at entry 0, so rows[lo] starts at or before
        // i from the outset, and each step keeps that true.
        size_t lo = 0, hi = rows.size();
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (rows[mid].*before <= i) lo = mid;
            else hi = mid;
        }
        return rows[lo];
    }

    void Prepare(const std::u16string& w) {
        length = static_cast<int32_t>(w.size());
        forwardLetters.resize(w.size());
        reversedLetters.resize(w.size());
        for (size_t k = 0; k < w.size(); ++k) {
            forwardLetters[k] = symbols.Of(w[k]) * n;
            reversedLetters[w.size() - 1 - k] = forwardLetters[k];
        }
    }

    // Every segment starting in column x (rows 0 .. starts - 1) at once; returns the valid ones.
    uint64_t ScanRow(Family family, int32_t x, int32_t length, int32_t starts) {
        const int32_t dx = kFamilyDirections[family].col, dy = kFamilyDirections[family].row;
        uint64_t forwardMismatch = 0, reversedMismatch = 0, ones = 0, twos = 0, many = 0;
        for (int32_t k = 0; k < length; ++k) {
            const auto col = static_cast<size_t>(x + k * dx);
            const uint64_t placed = colMask[col];
            if (!placed) continue;
            const int shift = k * dy;
            const uint64_t cells = placed >> shift;
            forwardMismatch |=
                (placed & ~letterMask[static_cast<size_t>(forwardLetters[static_cast<size_t>(k)]) + col]) >> shift;
            reversedMismatch |=
                (placed & ~letterMask[static_cast<size_t>(reversedLetters[static_cast<size_t>(k)]) + col]) >> shift;
            // Per-start count of placed cells, saturating at 4: ones + 2 * twos, `many` once >= 4.
            const uint64_t carry = ones & cells;
            ones ^= cells;
            many |= twos & carry;
            twos ^= carry;
        }
        const uint64_t startMask = starts >= 64 ? ~0ULL : ((1ULL << starts) - 1);
        const uint64_t valid = startMask & ~forwardMismatch & ~many;
        const uint64_t forward = valid & ~(ones & twos);
        const uint64_t reversed = forward & ~reversedMismatch;
        if (forward) rows.push_back({forward, reversed, x, family});
        return valid;
    }

    void Count() {
        forwardCount = reversedCount = downRightForward = downRightReversed = 0;
        for (auto& row : rows) {
            if (row.family == DownRight) {
                downRightForward += Popcount(row.forward);
                downRightReversed += Popcount(row.reversed);
            }
            const bool rowEntries = straight && row.family == Horizontal;
            row.forwardBefore = static_cast<uint32_t>(forwardCount);
            row.reversedBefore = static_cast<uint32_t>(reversedCount);
            forwardCount += Popcount(row.forward) + (rowEntries ? Popcount(row.reversed) : 0);
            reversedCount += rowEntries ? 0 : Popcount(row.reversed);
        }
    }

    int32_t n;
    std::vector<uint64_t> colMask;
    std::vector<uint64_t> letterMask;  // symbol * n + column
    LetterSymbols symbols;
    std::vector<int32_t> forwardLetters, reversedLetters;  // symbol * n per letter
    std::vector<Row> rows;
    bool straight = false;
    int32_t length = 0;
    size_t forwardCount = 0, reversedCount = 0, downRightForward = 0, downRightReversed = 0;
};

// Wider grids: the segment lists (shared between jobs, they depend only on the side and the
// length) are checked one by one against a flat grid of placed letters.
class SegmentScanner {
public:
    // The word list goes unused and is accepted so that LineScanJob can construct either scanner
    // the same way.
    SegmentScanner(int32_t n, const std::vector<std::u16string>&)
        : n(n), letters(static_cast<size_t>(n) * static_cast<size_t>(n)), placed(letters.size(), 0) {}

    // Old letters may stay, as a letter is read only where `placed` is set.
    void Clear() { std::fill(placed.begin(), placed.end(), 0); }

    void Place(int32_t x, int32_t y, char16_t letter, size_t, size_t) {
        const auto cell = static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x);
        if (placed[cell]) return;
        placed[cell] = 1;
        letters[cell] = letter;
    }

    bool ScanDiagonal(const std::u16string& w, size_t) {
        forwards.clear();
        reversed.clear();
        const auto length = static_cast<int32_t>(w.size());
        return Scan(w, *Segments(length, false, false), forwards, &reversed);
    }

    bool ScanStraight(const std::u16string& w, size_t) {
        forwards.clear();
        reversed.clear();
        const auto length = static_cast<int32_t>(w.size());
        bool any = Scan(w, *Segments(length, true, false), forwards, nullptr, true);
        std::vector<WordCoordinates> columns;
        any = Scan(w, *Segments(length, true, true), columns, &reversed) || any;
        forwards.insert(forwards.end(), columns.begin(), columns.end());
        return any;
    }

    size_t ForwardCount() const { return forwards.size(); }
    size_t ReversedCount() const { return reversed.size(); }
    size_t DownRightCount(bool inReversed) const {
        const auto& list = inReversed ? reversed : forwards;
        return static_cast<size_t>(
            std::partition_point(list.begin(), list.end(),
                                 [](const WordCoordinates& c) { return c.endX() > c.startX(); }) -
            list.begin());
    }
    WordCoordinates Forward(size_t i) const { return forwards[i]; }
    WordCoordinates Reversed(size_t i) const { return reversed[i]; }

private:
    // One cache serves all scanners in the process and keeps its entries until exit. The lists are
    // const, so they can be read after the lock is released.
    std::shared_ptr<const std::vector<WordCoordinates>> Segments(int32_t length, bool straight, bool vertical) const {
        static std::mutex lock;
        static std::map<std::tuple<int32_t, int32_t, bool, bool>, std::shared_ptr<const std::vector<WordCoordinates>>>
            cache;
        const auto key = std::make_tuple(n, length, straight, vertical);
        std::lock_guard<std::mutex> guard(lock);
        // A new key starts as a null pointer, filled below while the lock is still held, so two
        // threads never build the same list twice.
        auto& entry = cache[key];
        if (!entry) {
            entry = std::make_shared<const std::vector<WordCoordinates>>(
                straight ? NewBoardCreatorHelper::GetAllLines(n, length, length, vertical)
                         : NewBoardCreatorHelper::GetAllDiagonals(n, length, length));
        }
        return entry;
    }

    // Rows (`twiceIfReversed`) list a segment a second time when it also fits backwards.
    bool Scan(const std::u16string& w, const std::vector<WordCoordinates>& segments, std::vector<WordCoordinates>& fits,
              std::vector<WordCoordinates>* reversedFits, bool twiceIfReversed = false) const {
        const auto length = static_cast<int32_t>(w.size());
        bool any = false;
        for (const auto& s : segments) {
            const int32_t dx = Sign(s.endX() - s.startX()), dy = Sign(s.endY() - s.startY());
            int overlaps = 0;
            bool forward = true, backward = true;
            for (int32_t k = 0; k < length; ++k) {
                const auto cell = static_cast<size_t>(s.startY() + k * dy) * static_cast<size_t>(n) +
                                  static_cast<size_t>(s.startX() + k * dx);
                if (!placed[cell]) continue;
                ++overlaps;
                forward = forward && letters[cell] == w[static_cast<size_t>(k)];
                backward = backward && letters[cell] == w[static_cast<size_t>(length - 1 - k)];
            }
            // The same limits as in ScanRow: with three overlaps a segment makes the scan succeed
            // but is not listed, with more it is ignored.
            if (!forward || overlaps > 3) continue;
            any = true;
            if (overlaps > 2) continue;
            fits.push_back(s);
            if (backward) {
                // The copy follows its original directly, so such a segment is twice as likely to
                // be drawn as one that fits only forwards.
                if (twiceIfReversed) fits.push_back(s);
                else if (reversedFits) reversedFits->push_back(s);
            }
        }
        return any;
    }

    int32_t n;
    std::vector<char16_t> letters;
    std::vector<uint8_t> placed;
    std::vector<WordCoordinates> forwards, reversed;
};

template <class Scanner>
class LineScanJob {
public:
    LineScanJob(const BoardConfig& config, bool maximizeCross, Random& random)
        : config(config),
          maximizeCross(maximizeCross),
          random(random),
          n(std::max(0, NewBoardCreatorHelper::BoardSize(config))),
          boardLetters(static_cast<size_t>(n) * static_cast<size_t>(n), BlankChar) {}

    std::shared_ptr<Board> Run(std::vector<std::u16string> words, std::vector<std::u16string> straightWords) {
        const size_t total = straightWords.size() + words.size();
        words.insert(words.end(), straightWords.begin(), straightWords.end());
        Scanner scanner(n, words);
        const std::vector<size_t> numbers = Numbers(words);
        std::vector<JobWord> diagonal, straight;
        for (size_t i = 0; i < words.size(); ++i)
            (i < total - straightWords.size() ? diagonal : straight).push_back({words[i], numbers[i], i});
        // Longest first, words of one length in the order given.
        std::stable_sort(diagonal.begin(), diagonal.end(),
                         [](const JobWord& a, const JobWord& b) { return a.text.get().size() > b.text.get().size(); });
        placed.assign(words.size(), 0);

        for (int attempt = 1;;) {
            if (budget->Exhausted(attempt - 1)) break;
            scanner.Clear();
            placements.clear();
            std::fill(placed.begin(), placed.end(), 0);
            distinctPlaced = 0;
            std::fill(boardLetters.begin(), boardLetters.end(), BlankChar);

            for (const auto& w : diagonal) {
                if (!scanner.ScanDiagonal(w.text, w.slot)) continue;
                bool placeReversely = false;
                if (!Choose(scanner, NewBoardCreatorHelper::kDiagonalForwardThreshold, placeReversely)) continue;
                size_t winner = DrawIndex(scanner, placeReversely);
                if (maximizeCross && !placements.empty()) {
                    // The down-right segments lead the lists: a draw crosses the last word (a
                    // diagonal too) at a right angle when it falls on the other side of them.
                    const WordCoordinates& last = placements.back().first;
                    const bool lastDownRight = last.endX() > last.startX();
                    const size_t downRight = scanner.DownRightCount(placeReversely);
                    for (int redraw = 0;
                         redraw < NewBoardCreatorHelper::kPerpendicularRedraws && (winner < downRight) == lastDownRight;
                         ++redraw) {
                        winner = DrawIndex(scanner, placeReversely);
                    }
                }
                Place(scanner, Entry(scanner, winner, placeReversely), placeReversely, w);
            }
            for (const auto& w : straight) {
                if (placed[w.number] || !scanner.ScanStraight(w.text, w.slot)) continue;
                bool placeReversely = false;
                if (!Choose(scanner, NewBoardCreatorHelper::kStraightForwardThreshold, placeReversely)) continue;
                Place(scanner, Entry(scanner, DrawIndex(scanner, placeReversely), placeReversely), placeReversely, w);
            }

            if (distinctPlaced >= total) break;
            if (++attempt == NewBoardCreatorHelper::kMaxAttempts + 1) break;
        }
        return Finish();
    }

    const AttemptBudget* budget = nullptr;

private:
    // Picks the list to draw from and returns false if both are empty. A random number below the
    // threshold selects the reversed list, and it is drawn only when there is a real choice;
    // drawing it in the other cases would change every board that follows from the same seed.
    bool Choose(Scanner& scanner, double threshold, bool& placeReversely) {
        const bool forwards = scanner.ForwardCount() > 0, backwards = scanner.ReversedCount() > 0;
        if (forwards && backwards) placeReversely = random.NextDouble() < threshold;
        else placeReversely = backwards;
        return forwards || backwards;
    }

    size_t DrawIndex(const Scanner& scanner, bool placeReversely) {
        const size_t count = placeReversely ? scanner.ReversedCount() : scanner.ForwardCount();
        return static_cast<size_t>(random.Next(0, static_cast<int32_t>(count)));
    }

    static WordCoordinates Entry(const Scanner& scanner, size_t i, bool placeReversely) {
        return placeReversely ? scanner.Reversed(i) : scanner.Forward(i);
    }

    struct JobWord {
        std::reference_wrapper<std::u16string> text;
        size_t number;  // the same for equal words
        size_t slot;    // its place in the scanner's word list
    };

    // Equal words share a number, so an attempt tells a placed word by its number: the words in
    // order, each run of equal ones numbered alike.
    static std::vector<size_t> Numbers(const std::vector<std::u16string>& words) {
        std::vector<size_t> order(words.size()), numbers(words.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // By length first: most words are told apart without reading them.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return words[a].size() != words[b].size() ? words[a].size() < words[b].size() : words[a] < words[b];
        });
        for (size_t k = 0, number = 0; k < order.size(); ++k) {
            if (k && words[order[k]] != words[order[k - 1]]) ++number;
            numbers[order[k]] = number;
        }
        return numbers;
    }

    void Place(Scanner& scanner, const WordCoordinates& c, bool placeReversely, const JobWord& word) {
        const std::u16string& w = word.text;
        const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
        const auto length = static_cast<int32_t>(w.size());
        for (int32_t k = 0; k < length; ++k) {
            const auto at = static_cast<size_t>(placeReversely ? length - 1 - k : k);
            const char16_t letter = w[at];
            const int32_t x = c.startX() + k * dx, y = c.startY() + k * dy;
            boardLetters[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] = letter;
            scanner.Place(x, y, letter, word.slot, at);
        }
        if (!std::exchange(placed[word.number], 1)) ++distinctPlaced;
        placements.emplace_back(c, &w);
    }

    // Only the last attempt becomes a board.
    std::shared_ptr<Board> Finish() {
        auto board = NewBoardCreatorHelper::CopyBoardInfo(config);
        // The grid is copied as a square of side n; a board with unequal sides has further cells
        // that this loop leaves as they were created.
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
                board->boardCharacters[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                    boardLetters[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)];
        board->wordPlacements.reserve(placements.size());
        for (const auto& [c, w] : placements) {
            // Rows come before columns here, so Y is passed ahead of X for both the position and
            // the steps.
            board->wordPlacements.push_back(std::make_shared<WordPlacement>(
                *w, Position(c.startY(), c.startX()), Sign(c.endY() - c.startY()), Sign(c.endX() - c.startX())));
            board->usedWords.push_back(*w);
        }
        // Filling comes before shuffling, and both draw from the same random source, so swapping
        // them would change the letters as well as the order. Null is returned when a blank cell
        // cannot be filled.
        if (!NewBoardCreatorHelper::FillBlanks(config, random, *board)) return nullptr;
        NewBoardCreatorHelper::ShufflePlacements(random, *board);
        return board;
    }

    const BoardConfig& config;
    bool maximizeCross;
    Random& random;
    int32_t n;
    std::vector<char16_t> boardLetters;  // n * n, row-major
    std::vector<std::pair<WordCoordinates, const std::u16string*>> placements;
    std::vector<uint8_t> placed;  // by word number: placed in this attempt
    size_t distinctPlaced = 0;
};

}  // namespace

// Hands the work to AsyncTask and passes the callback along. A null configuration gives a null
// board.
void NewBoardCreatorHelper::CreateBoard(std::shared_ptr<BoardConfig> boardConfig, bool maximizeCross,
                                        float straightPortion, OnBoardCompleted onBoardCompleted) {
    AsyncTask::StartTask<BoardConfig, Board>(
        std::move(boardConfig),
        [maximizeCross, straightPortion](std::shared_ptr<BoardConfig> config) {
            return config ? GenerateBoard(*config, maximizeCross, straightPortion) : nullptr;
        },
        std::move(onBoardCompleted));
}

int32_t NewBoardCreatorHelper::BoardSize(const BoardConfig& boardConfig) {
    // Segments span rowSize cells each way; a grid narrower than it is tall would put them outside.
    return std::min(boardConfig.rowSize, boardConfig.columnSize);
}

// The product is formed in float and only then widened, so ties are judged on the float value. The
// result is at least 1: 4 words at 0.125 give 0.5, which rounds to 0 and is raised to 1.
int32_t NewBoardCreatorHelper::StraightWordCount(size_t count, float straightPortion) {
    const float product = static_cast<float>(count) * straightPortion;
    // Half to even: 2.5 -> 2, 3.5 -> 4.
    const double floor = std::floor(static_cast<double>(product));
    const double fraction = static_cast<double>(product) - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return std::max<int32_t>(1, static_cast<int32_t>(rounded));
}

std::vector<std::u16string> NewBoardCreatorHelper::ChooseStraightWords(std::vector<std::u16string>& words,
                                                                       float straightPortion, Random& random) {
    if (!(straightPortion > 0.0f) || words.empty()) return {};
    const int32_t k = StraightWordCount(words.size(), straightPortion);
    // The words' places stand for them while they are sorted and drawn: copying every word would
    // cost more than the draws.
    std::vector<size_t> candidates(words.size());
    std::iota(candidates.begin(), candidates.end(), size_t{0});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](size_t a, size_t b) { return words[a].size() < words[b].size(); });
    candidates.resize(static_cast<size_t>(std::max<int32_t>(static_cast<int32_t>(words.size()) - 2, 1)));
    const auto chosen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(k), candidates.size()));
    // A uniformly random ordered choice: partial Fisher-Yates.
    for (int32_t i = 0; i < chosen; ++i) {
        const int32_t j = random.Next(i, static_cast<int32_t>(candidates.size()));
        std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)]);
    }
    candidates.resize(static_cast<size_t>(chosen));
    std::vector<std::u16string> straight;
    straight.reserve(candidates.size());
    for (size_t c : candidates) straight.push_back(words[c]);
    // The first occurrence of each chosen word leaves the list (an equal word may stand before the
    // one drawn). Lengths tell most words apart without reading them.
    std::vector<uint8_t> leaves(words.size(), 0);
    for (const auto& w : straight) {
        for (size_t j = 0; j < words.size(); ++j) {
            if (!leaves[j] && words[j].size() == w.size() && words[j] == w) {
                leaves[j] = 1;
                break;
            }
        }
    }
    size_t kept = 0;
    for (size_t j = 0; j < words.size(); ++j) {
        if (leaves[j]) continue;
        if (kept != j) words[kept] = std::move(words[j]);
        ++kept;
    }
    words.resize(kept);
    return straight;
}

std::vector<std::u16string> NewBoardCreatorHelper::CleanupList(const BoardConfig& boardConfig,
                                                               std::vector<std::u16string>& unplacedWords) {
    const auto longest = static_cast<size_t>(std::max({boardConfig.rowSize, boardConfig.columnSize, 0}));
    // The filter's test as the words are sorted, so each word is copied once.
    const auto filter = boardConfig.filterWords.empty() ? nullptr : FilterWordIndex::For(boardConfig.filterWords);
    std::vector<std::u16string> kept;
    for (const auto& w : boardConfig.words) {
        if (w.size() > longest) unplacedWords.push_back(w);
        else if (!filter || !filter->Contains(w)) kept.push_back(w);
    }
    return kept;
}

// Drops words equal to a filter word; one that merely contains a filter word stays. Order and
// duplicates are preserved.
std::vector<std::u16string> NewBoardCreatorHelper::FilterWords(const std::vector<std::u16string>& wordList,
                                                               const std::vector<std::u16string>& filterWords) {
    if (filterWords.empty()) return wordList;
    const auto filter = FilterWordIndex::For(filterWords);
    std::vector<std::u16string> kept;
    for (const auto& w : wordList) {
        if (!filter->Contains(w)) kept.push_back(w);
    }
    return kept;
}

// Takes over the size and the theme alone; letters, placements and used words are left to the
// caller.
std::shared_ptr<Board> NewBoardCreatorHelper::CopyBoardInfo(const BoardConfig& boardConfig) {
    auto board = std::make_shared<Board>(boardConfig.rowSize, boardConfig.columnSize);
    board->themeName = boardConfig.themeName;
    return board;
}

// Accepts a horizontal, vertical or 45 degree segment, the shapes that can be walked in whole
// steps. A single cell passes too.
bool NewBoardCreatorHelper::CheckCoordinate(const WordCoordinates& c) {
    if (c.startX() == c.endX() || c.startY() == c.endY()) return true;
    return std::abs(c.endX() - c.startX()) == std::abs(c.endY() - c.startY());
}

// Lists the cells from start to end, both included. Other methods rely on points[k] being the cell
// k steps from the start.
std::vector<Coord> NewBoardCreatorHelper::GetAllPoints(const WordCoordinates& c) {
    if (!CheckCoordinate(c)) throw std::invalid_argument("Word can't be placed in the coordinates:" + c.ToString());
    const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
    std::vector<Coord> points{c.start};
    Coord at = c.start;
    // The check above guarantees that the walk meets the end, so the limit concerns length alone:
    // 1002 cells still pass and a longer segment throws.
    for (int steps = 0; !(at == c.end); ++steps) {
        if (steps == 1001) throw std::runtime_error("Are your sure the word coordinates is legit? " + c.ToString());
        at = Coord(at.X + dx, at.Y + dy);
        points.push_back(at);
    }
    return points;
}

// A maxLen of -1 stands for the board size. The shortest line has two cells, as k starts at 1.
// SegmentScanner draws by index into this list, so its order, start column outside and start row
// inside, must match MaskScanner's loops.
std::vector<WordCoordinates> NewBoardCreatorHelper::GetAllLines(int32_t boardSize, int32_t minLen, int32_t maxLen,
                                                                bool vertical) {
    if (maxLen == -1) maxLen = boardSize;
    std::vector<WordCoordinates> lines;
    for (int32_t x = 0; x <= boardSize - 2; ++x) {
        for (int32_t y = 0; y <= boardSize - 2; ++y) {
            for (int32_t k = 1; (vertical ? y : x) + k <= boardSize - 1; ++k) {
                const int32_t length = k + 1;
                if (length < minLen || length > maxLen) continue;
                lines.emplace_back(Coord(x, y), vertical ? Coord(x, y + k) : Coord(x + k, y));
            }
        }
    }
    return lines;
}

// Down-right diagonals come first, then down-left ones from the right edge inwards. Upward ones
// are not listed, since a word placed in reverse covers them. Side 3 with length 3 gives (0, 0) to
// (2, 2), then (2, 0) to (0, 2).
std::vector<WordCoordinates> NewBoardCreatorHelper::GetAllDiagonals(int32_t boardSize, int32_t minLen, int32_t maxLen) {
    if (maxLen == -1) maxLen = boardSize;
    std::vector<WordCoordinates> lines;
    for (int32_t x = 0; x <= boardSize - 2; ++x) {
        for (int32_t y = 0; y <= boardSize - 2; ++y) {
            for (int32_t k = 1; x + k <= boardSize - 1 && y + k <= boardSize - 1; ++k) {
                if (k + 1 >= minLen && k + 1 <= maxLen) lines.emplace_back(Coord(x, y), Coord(x + k, y + k));
            }
        }
    }
    for (int32_t x = boardSize - 1; x >= 1; --x) {
        for (int32_t y = 0; y <= boardSize - 2; ++y) {
            for (int32_t k = 1; x - k >= 0 && y + k <= boardSize - 1; ++k) {
                if (k + 1 >= minLen && k + 1 <= maxLen) lines.emplace_back(Coord(x, y), Coord(x - k, y + k));
            }
        }
    }
    return lines;
}

// Keeps the segments on which the word, read forwards, agrees with all letters already placed and
// crosses no more than maxOverlap of them. The input order is kept and a repeated segment is
// returned once.
std::vector<WordCoordinates> NewBoardCreatorHelper::GetValidCoordinates(
    const std::u16string& word, const std::vector<WordCoordinates>& coordinatesList, const PlacedCells& placedCells,
    int maxOverlap) {
    std::vector<WordCoordinates> valid;
    std::unordered_set<WordCoordinates> seen;
    for (const auto& c : coordinatesList) {
        const auto points = GetAllPoints(c);
        int overlaps = 0;
        bool agrees = true;
        for (size_t k = 0; k < word.size() && k < points.size(); ++k) {
            auto it = placedCells.find(points[k]);
            if (it == placedCells.end()) continue;
            ++overlaps;
            if (it->second != word[k]) {
                agrees = false;
                break;
            }
        }
        if (agrees && overlaps <= maxOverlap && seen.insert(c).second) valid.push_back(c);
    }
    return valid;
}

// The segment may be longer than the word, which then covers its first cells in both readings. The
// length test also keeps points[k] in range.
bool NewBoardCreatorHelper::fitCheck(const std::u16string& word, const WordCoordinates& wordCoordinates,
                                     const PlacedCells& placedChars, bool reverse, int maxOverlap) {
    if (wordCoordinates.length() < static_cast<int32_t>(word.size())) return false;
    const auto points = GetAllPoints(wordCoordinates);
    int overlaps = 0;
    for (size_t k = 0; k < word.size(); ++k) {
        auto it = placedChars.find(points[k]);
        if (it == placedChars.end()) continue;
        ++overlaps;
        if (it->second != word[reverse ? word.size() - 1 - k : k]) return false;
    }
    return overlaps <= maxOverlap;
}

bool NewBoardCreatorHelper::IsPerpendicular(const WordCoordinates& a, const WordCoordinates& b) {
    // A dot product of zero means a right angle: (2, 2) and (-2, 2) give -4 + 4 = 0. The products
    // are formed in 64 bits so that they cannot overflow.
    const int64_t dot = static_cast<int64_t>(a.endX() - a.startX()) * (b.endX() - b.startX()) +
                        static_cast<int64_t>(a.endY() - a.startY()) * (b.endY() - b.startY());
    return dot == 0;
}

void NewBoardCreatorHelper::PlaceWord(const WordCoordinates& winner, bool placeReversely, const std::u16string& w,
                                      Board& tempBoard, PlacedCells& placedCoordinates,
                                      std::vector<WordCoordinates>& placedWordCoordinates,
                                      std::unordered_set<std::u16string>& placedWords) {
    // The segment needs at least as many cells as the word has letters, since the loop below does
    // not check it.
    const auto points = GetAllPoints(winner);
    for (size_t k = 0; k < w.size(); ++k) {
        const char16_t letter = w[placeReversely ? w.size() - 1 - k : k];
        tempBoard.boardCharacters[static_cast<size_t>(points[k].Y)][static_cast<size_t>(points[k].X)] = letter;
        // emplace leaves an existing entry alone, so a crossed cell keeps its first letter in the
        // map, while the board cell is written again.
        placedCoordinates.emplace(points[k], letter);
    }
    UpdateStateAndBoard(placedWordCoordinates, winner, placedWords, w, tempBoard);
}

// Records one placement in all four places together. The lists get an entry per call, while the
// set of placed words holds repeated text once.
void NewBoardCreatorHelper::UpdateStateAndBoard(std::vector<WordCoordinates>& placedWordCoordinates,
                                                const WordCoordinates& winner,
                                                std::unordered_set<std::u16string>& placedWords,
                                                const std::u16string& w, Board& tempBoard) {
    placedWordCoordinates.push_back(winner);
    placedWords.insert(w);
    tempBoard.wordPlacements.push_back(std::make_shared<WordPlacement>(w, Position(winner.startY(), winner.startX()),
                                                                       Sign(winner.endY() - winner.startY()),
                                                                       Sign(winner.endX() - winner.startX())));
    tempBoard.usedWords.push_back(w);
}

// Blanks are filled row by row with one draw each. An empty letter list is an error only if a
// blank exists, and it is noticed at the first one, before any cell has changed.
bool NewBoardCreatorHelper::FillBlanks(const BoardConfig& boardConfig, Random& random, Board& board) {
    const std::u16string& letters = boardConfig.randomCharacters;
    for (auto& row : board.boardCharacters) {
        for (auto& cell : row) {
            if (cell != BlankChar) continue;
            if (letters.empty()) {
                engine::Debug::LogError(
                    "[NewBoardCreatorHelper] The randomCharacters list is empty, so the blank cells "
                    "cannot be filled.");
                return false;
            }
            cell = letters[static_cast<size_t>(random.Next(0, static_cast<int32_t>(letters.size())))];
        }
    }
    return true;
}

// A Fisher-Yates shuffle from the end: position i - 1 swaps with one from 0 to i - 1, itself
// included. The order of usedWords is not touched, and fewer than two placements use no random
// number.
void NewBoardCreatorHelper::ShufflePlacements(Random& random, Board& board) {
    auto& placements = board.wordPlacements;
    for (size_t i = placements.size(); i > 1; --i) {
        const auto j = static_cast<size_t>(random.Next(0, static_cast<int32_t>(i)));
        std::swap(placements[i - 1], placements[j]);
    }
}

std::shared_ptr<Board> NewBoardCreatorHelper::GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                            float straightPortion, Random& random,
                                                            const AttemptBudget& budget) {
    std::vector<std::u16string> unplaced;
    auto words = CleanupList(boardConfig, unplaced);
    auto straight = ChooseStraightWords(words, straightPortion, random);
    auto run = [&](auto job) {
        job.budget = &budget;
        return job.Run(std::move(words), std::move(straight));
    };
    const int32_t side = BoardSize(boardConfig);
    if (side <= LaneScanner::kMaxSide) return run(LineScanJob<LaneScanner>(boardConfig, maximizeCross, random));
    if (side <= 64) return run(LineScanJob<MaskScanner>(boardConfig, maximizeCross, random));
    return run(LineScanJob<SegmentScanner>(boardConfig, maximizeCross, random));
}

// Supplies its own budget and a newly seeded random source. A caller that wants to control the
// seed uses the other overload.
std::shared_ptr<Board> NewBoardCreatorHelper::GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                            float straightPortion) {
    const AttemptBudget budget(boardConfig.algoTimeoutInMilliseconds);
    Random random = RandomSource::Create(RandomSource::MillisecondSeed());
    return GenerateBoard(boardConfig, maximizeCross, straightPortion, random, budget);
}

}  // namespace lexigrid
