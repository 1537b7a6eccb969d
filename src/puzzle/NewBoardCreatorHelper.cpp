/*
 * Builds word search boards: it picks which words run straight and which run diagonally, places
 * them on a square of letters, fills the rest at random and shuffles the placement records.
 * GenerateBoard cleans the word list, splits it and runs a LineScanJob, which asks a scanner for
 * the segments where a word fits, draws one and writes the word back into the scanner before the
 * next word is scanned. The two scanners number their candidates identically, so the grid width
 * decides the speed and not the outcome of a draw. Each draw comes from one shared Random, which
 * makes the order and number of draws part of the result.
 */
#include "puzzle/NewBoardCreatorHelper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "engine/base/Debug.h"
#include "puzzle/AsyncTask.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {

namespace {

using Coord = Coordinates::Coord;
using WordCoordinates = Coordinates::WordCoordinates;

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// The four line families. Both scanners list a family's segments in enumeration order: an outer
// loop over the start column X, an inner one over the start row Y, ascending.
enum Family : uint8_t { DownRight = 0, DownLeft = 1, Horizontal = 2, Vertical = 3 };

// Both ends are inclusive, so the far end lies length - 1 steps from the start. A DownLeft segment
// starts at its upper right end: x = 5, y = 0, length = 3 gives (5, 0) to (3, 2).
WordCoordinates Segment(Family family, int32_t x, int32_t y, int32_t length) {
    const int32_t k = length - 1;
    switch (family) {
        case DownRight:
            return {Coord(x, y), Coord(x + k, y + k)};
        case DownLeft:
            return {Coord(x, y), Coord(x - k, y + k)};
        case Horizontal:
            return {Coord(x, y), Coord(x + k, y)};
        case Vertical:
            break;
    }
    return {Coord(x, y), Coord(x, y + k)};
}

// Grids up to 64 cells wide: each column's placed cells and, per letter, the cells holding it are
// bit masks over the rows, so one pass over a start column evaluates every segment starting in it.
class MaskScanner {
public:
    // The grid side must not exceed 64, as a row number is a bit position in a 64-bit mask. Words
    // that are later scanned or placed have to be in this list, because letterMask is sized once
    // from the letters found here.
    MaskScanner(int32_t n, const std::vector<std::u16string>& words) : n(n), colMask(static_cast<size_t>(n)) {
        symbols.fill(0);
        for (const auto& w : words)
            for (char16_t c : w) Symbol(c, true);
        // Sized after the loop above, when symbolCount has its final value.
        letterMask.assign(static_cast<size_t>(symbolCount) * static_cast<size_t>(n), 0);
    }

    // The symbol numbering survives, so one scanner serves all attempts of a job.
    void Clear() {
        std::fill(colMask.begin(), colMask.end(), 0);
        std::fill(letterMask.begin(), letterMask.end(), 0);
    }

    // Bit y of a column's mask stands for row y. The letter's mask receives the same bit, so a
    // placed cell holds letter L exactly when L's mask has the bit too.
    void Place(int32_t x, int32_t y, char16_t letter) {
        const uint64_t bit = 1ULL << y;
        uint64_t& placed = colMask[static_cast<size_t>(x)];
        if (placed & bit) return;  // the first letter written to a cell is the one compared
        placed |= bit;
        letterMask[static_cast<size_t>(Symbol(letter, false) * n + x)] |= bit;
    }

    // Candidate lists of a diagonal word (both diagonal families) or a straight one (rows, then
    // columns). Returns whether any segment was valid.
    bool ScanDiagonal(const std::u16string& w) {
        // Set before Count and Forward run, which read it to decide whether row segments are
        // listed twice.
        straight = false;
        rows.clear();
        const auto length = static_cast<int32_t>(w.size());
        // The counts of the previous scan stay in place on this early exit, so they may be read
        // only after a scan that returned true.
        if (length < 2 || length > n) return false;
        Prepare(w);
        uint64_t any = 0;
        // The order of these two loops is that of GetAllDiagonals: down-right by rising column,
        // then down-left by falling column. A drawn index must name the same segment in both
        // scanners, so neither loop can be reordered alone.
        for (int32_t x = 0; x <= n - length; ++x) any |= ScanRow(DownRight, x, length, n - length + 1);
        for (int32_t x = n - 1; x >= length - 1; --x) any |= ScanRow(DownLeft, x, length, n - length + 1);
        Count();
        return any != 0;
    }

    bool ScanStraight(const std::u16string& w) {
        straight = true;
        rows.clear();
        const auto length = static_cast<int32_t>(w.size());
        if (length < 2 || length > n) return false;
        Prepare(w);
        uint64_t any = 0;
        // Row segments first, then column segments, over the same start ranges as GetAllLines (0
        // to n - 2 across the line's direction), which keeps the numbering equal to
        // SegmentScanner's.
        for (int32_t x = 0; x <= n - length; ++x) any |= ScanRow(Horizontal, x, length, n - 1);
        for (int32_t x = 0; x <= n - 2; ++x) any |= ScanRow(Vertical, x, length, n - length + 1);
        Count();
        return any != 0;
    }

    size_t ForwardCount() const { return forwardCount; }
    size_t ReversedCount() const { return reversedCount; }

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

    // Portable popcount: without a target flag the builtin becomes a library call.
    static size_t Popcount(uint64_t v) {
        // Bits are summed within pairs, then within groups of four, then within bytes. The
        // multiplication adds the eight byte sums into the top byte, which the shift brings down.
        v = v - ((v >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
        return static_cast<size_t>((v * 0x0101010101010101ULL) >> 56);
    }
    // Clears the lowest set bit i times and returns the position of the next one: for binary 10110
    // and i = 1, bit 1 goes and the answer is 2. i must be below the number of set bits.
    static int SelectBit(uint64_t bits, size_t i) {
        while (i--) bits &= bits - 1;
        return std::countr_zero(bits);
    }

    // Numbers letters from 0 in order of first appearance. The table holds the number plus one, so
    // that 0 can mean unseen. Without `add`, an unregistered letter yields 0, which is also the
    // first letter's number, so look-ups rely on the constructor having seen the letter.
    int32_t Symbol(char16_t c, bool add) {
        if (c < symbols.size()) {
            if (!symbols[c]) {
                if (!add) return 0;
                symbols[c] = static_cast<uint16_t>(++symbolCount);  // id + 1
            }
            return symbols[c] - 1;
        }
        for (const auto& [letter, id] : others)
            if (letter == c) return id;
        if (!add) return 0;
        others.emplace_back(c, symbolCount);
        return symbolCount++;
    }

    // Stores each letter as symbol * n, so that ScanRow reaches a letter's mask for a column with
    // one addition. It also sets the member length, which Forward and Reversed use after the scan
    // and which the scan methods' local of the same name hides.
    void Prepare(const std::u16string& w) {
        length = static_cast<int32_t>(w.size());
        forwardLetters.resize(w.size());
        reversedLetters.resize(w.size());
        for (size_t k = 0; k < w.size(); ++k) {
            forwardLetters[k] = Symbol(w[k], false) * n;
            reversedLetters[w.size() - 1 - k] = forwardLetters[k];
        }
    }

    // Every segment starting in column x (rows 0 .. starts - 1) at once; returns the valid ones.
    uint64_t ScanRow(Family family, int32_t x, int32_t length, int32_t starts) {
        const int32_t dx = family == DownRight || family == Horizontal ? 1 : (family == DownLeft ? -1 : 0);
        const int32_t dy = family == Horizontal ? 0 : 1;
        uint64_t forwardMismatch = 0, reversedMismatch = 0, ones = 0, twos = 0, many = 0;
        // Walks along the word and not along the grid: step k tests the k-th cell of every segment
        // starting in this column together.
        for (int32_t k = 0; k < length; ++k) {
            const auto col = static_cast<size_t>(x + k * dx);
            const uint64_t placed = colMask[col];
            // An empty column can neither contradict a letter nor add an overlap.
            if (!placed) continue;
            const int shift = k * dy;
            // Shifting by the row offset moves each cell's bit to the row its segment starts in:
            // at k = 2 on a diagonal, a placed cell in row 5 lands on bit 3. Afterwards all masks
            // are indexed by start row.
            const uint64_t cells = placed >> shift;
            forwardMismatch |=
                (placed & ~letterMask[static_cast<size_t>(forwardLetters[static_cast<size_t>(k)]) + col]) >> shift;
            reversedMismatch |=
                (placed & ~letterMask[static_cast<size_t>(reversedLetters[static_cast<size_t>(k)]) + col]) >> shift;
            // Per-start count of placed cells, saturating at 4: ones + 2 * twos, `many` once >= 4.
            const uint64_t carry = ones & cells;
            // A binary counter held across masks. For one start, four placed cells take (ones,
            // twos) through (1, 0), (0, 1), (1, 1) and (0, 0), and the fourth sets `many`, which
            // stays set.
            ones ^= cells;
            many |= twos & carry;
            twos ^= carry;
        }
        // Rows past the last start have to be masked off: zeros shifted in from beyond the grid
        // look like empty cells and would pass as fits. The test for 64 avoids a shift by the full
        // width, which is undefined.
        const uint64_t startMask = starts >= 64 ? ~0ULL : ((1ULL << starts) - 1);
        // Up to three overlaps count as valid, but only up to two make a candidate: ones and twos
        // both set means exactly three. A scan can therefore return true with empty lists, and
        // Choose then turns the word away.
        const uint64_t valid = startMask & ~forwardMismatch & ~many;
        const uint64_t forward = valid & ~(ones & twos);
        const uint64_t reversed = forward & ~reversedMismatch;
        if (forward) rows.push_back({forward, reversed, x, family});
        return valid;
    }

    // Gives each row its starting position in both lists by running totals, which is what Find
    // searches. It has to run after the last ScanRow, since rows are still being added until then.
    void Count() {
        forwardCount = reversedCount = 0;
        for (auto& row : rows) {
            // For row segments a backward fit becomes a second forward entry and adds nothing to
            // the reversed list, so in a straight scan the reversed list holds column segments
            // alone.
            const bool rowEntries = straight && row.family == Horizontal;
            row.forwardBefore = static_cast<uint32_t>(forwardCount);
            row.reversedBefore = static_cast<uint32_t>(reversedCount);
            forwardCount += Popcount(row.forward) + (rowEntries ? Popcount(row.reversed) : 0);
            reversedCount += rowEntries ? 0 : Popcount(row.reversed);
        }
    }

    int32_t n;
    // Bit y set: the cell in this column and row y has a letter.
    std::vector<uint64_t> colMask;
    std::vector<uint64_t> letterMask;   // symbol * n + column
    std::array<uint16_t, 256> symbols;  // code unit -> symbol + 1
    // Code units from 256 up, searched one after the other.
    std::vector<std::pair<char16_t, int32_t>> others;
    int32_t symbolCount = 0;
    std::vector<int32_t> forwardLetters, reversedLetters;  // symbol * n per letter
    std::vector<Row> rows;
    bool straight = false;
    // Length of the word scanned last, needed to rebuild its segments.
    int32_t length = 0;
    size_t forwardCount = 0, reversedCount = 0;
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

    void Place(int32_t x, int32_t y, char16_t letter) {
        const auto cell = static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x);
        if (placed[cell]) return;
        placed[cell] = 1;
        letters[cell] = letter;
    }

    bool ScanDiagonal(const std::u16string& w) {
        forwards.clear();
        reversed.clear();
        const auto length = static_cast<int32_t>(w.size());
        // No length check is needed: a length below 2 or above n yields an empty segment list, so
        // nothing fits.
        return Scan(w, *Segments(length, false, false), forwards, &reversed);
    }

    bool ScanStraight(const std::u16string& w) {
        forwards.clear();
        reversed.clear();
        const auto length = static_cast<int32_t>(w.size());
        // Rows get no reversed list and instead repeat a segment that fits both ways, matching
        // MaskScanner's numbering.
        bool any = Scan(w, *Segments(length, true, false), forwards, nullptr, true);
        std::vector<WordCoordinates> columns;
        // Scan stands on the left of the || because it must run even when a row has already
        // fitted; the other way round, the columns would be skipped.
        any = Scan(w, *Segments(length, true, true), columns, &reversed) || any;
        forwards.insert(forwards.end(), columns.begin(), columns.end());
        return any;
    }

    size_t ForwardCount() const { return forwards.size(); }
    size_t ReversedCount() const { return reversed.size(); }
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

// Runs the placement attempts for one board on the scanner it is given. It keeps references to the
// configuration and the random source, so both must outlive it, and `budget` must be set before
// Run is called.
template <class Scanner>
class LineScanJob {
public:
    LineScanJob(const BoardConfig& config, bool maximizeCross, Random& random)
        : config(config),
          maximizeCross(maximizeCross),
          random(random),
          n(std::max(0, NewBoardCreatorHelper::BoardSize(config))),
          boardLetters(static_cast<size_t>(n) * static_cast<size_t>(n), BlankChar) {}

    // Every attempt starts again from an empty grid: diagonal words from longest to shortest, then
    // the straight ones. It ends when all words are placed, the attempts are used up or the budget
    // is spent, and the last attempt becomes the board even if words are left out.
    std::shared_ptr<Board> Run(std::vector<std::u16string> words, std::vector<std::u16string> straight) {
        std::map<size_t, std::vector<std::u16string>, std::greater<>> diagonal;  // longest first
        for (const auto& w : words) diagonal[w.size()].push_back(w);
        // Counted before the straight words join `words` below, or they would count twice. They
        // join so that the scanner knows the letters of both groups.
        const size_t total = straight.size() + words.size();
        words.insert(words.end(), straight.begin(), straight.end());
        Scanner scanner(n, words);

        for (int attempt = 1;;) {
            // Tested before anything is cleared, so that running out of budget leaves the previous
            // attempt whole for Finish.
            if (budget->Exhausted(attempt - 1)) break;
            scanner.Clear();
            placements.clear();
            placedWords.clear();
            std::fill(boardLetters.begin(), boardLetters.end(), BlankChar);

            for (const auto& [length, list] : diagonal) {
                for (const auto& w : list) {
                    // Scanned at its turn and not in advance, because each word placed before it
                    // changes where it fits. A word without a candidate is left out and the
                    // attempt goes on.
                    if (!scanner.ScanDiagonal(w)) continue;
                    bool placeReversely = false;
                    if (!Choose(scanner, NewBoardCreatorHelper::kDiagonalForwardThreshold, placeReversely)) continue;
                    WordCoordinates winner = Draw(scanner, placeReversely);
                    if (maximizeCross && !placements.empty()) {
                        const WordCoordinates last = placements.back().first;
                        // Draws again while the segment is not at right angles to the word placed
                        // before. After the last redraw the latest segment is kept whatever its
                        // direction. Every redraw uses a random number and so shifts all later
                        // draws.
                        for (int redraw = 0; redraw < NewBoardCreatorHelper::kPerpendicularRedraws &&
                                             !NewBoardCreatorHelper::IsPerpendicular(winner, last);
                             ++redraw) {
                            winner = Draw(scanner, placeReversely);
                        }
                    }
                    Place(scanner, winner, placeReversely, w);
                }
            }
            for (const auto& w : straight) {
                // A straight word whose text is already on the grid is skipped, which happens when
                // the list holds it more than once.
                if (IsPlaced(w) || !scanner.ScanStraight(w)) continue;
                bool placeReversely = false;
                if (!Choose(scanner, NewBoardCreatorHelper::kStraightForwardThreshold, placeReversely)) continue;
                Place(scanner, Draw(scanner, placeReversely), placeReversely, w);
            }

            if (placedWords.size() >= total) break;
            // The counter moves on only after an attempt has finished, so exactly kMaxAttempts
            // attempts can run.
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

    // The chosen list must not be empty, which Choose has ensured. The count serves as the upper
    // bound, so Next has to exclude that bound for the index to stay in range.
    WordCoordinates Draw(const Scanner& scanner, bool placeReversely) {
        const size_t count = placeReversely ? scanner.ReversedCount() : scanner.ForwardCount();
        const auto i = static_cast<size_t>(random.Next(0, static_cast<int32_t>(count)));
        return placeReversely ? scanner.Reversed(i) : scanner.Forward(i);
    }

    // The cells are visited from the segment's start in either case; a reversed word only takes
    // its letters from the end. CAT reversed on a row from x = 2 puts T at 2, A at 3 and C at 4.
    void Place(Scanner& scanner, const WordCoordinates& c, bool placeReversely, const std::u16string& w) {
        const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
        const auto length = static_cast<int32_t>(w.size());
        for (int32_t k = 0; k < length; ++k) {
            const char16_t letter = w[static_cast<size_t>(placeReversely ? length - 1 - k : k)];
            const int32_t x = c.startX() + k * dx, y = c.startY() + k * dy;
            boardLetters[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] = letter;
            scanner.Place(x, y, letter);
        }
        // Text that occurs twice among the diagonal words can be placed twice. It then has two
        // placements but a single entry here.
        if (!IsPlaced(w)) placedWords.push_back(&w);
        placements.emplace_back(c, &w);
    }

    bool IsPlaced(const std::u16string& w) const {
        // Compares the text and not the pointers, as equal words may be separate strings.
        return std::any_of(placedWords.begin(), placedWords.end(), [&](const std::u16string* p) { return *p == w; });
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
    // The pointers refer to strings held by Run's local lists, so they are valid only until Run
    // returns; Finish copies the words before that.
    std::vector<std::pair<WordCoordinates, const std::u16string*>> placements;
    std::vector<const std::u16string*> placedWords;  // distinct words of this attempt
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

// Moves a random share of the shorter words out of `words` and returns them in the order drawn.
// With 8 words and a portion of 0.25, two are drawn from the six shortest.
std::vector<std::u16string> NewBoardCreatorHelper::ChooseStraightWords(std::vector<std::u16string>& words,
                                                                       float straightPortion, Random& random) {
    // Written as a negation so that a NaN portion is turned away as well.
    if (!(straightPortion > 0.0f) || words.empty()) return {};
    const int32_t k = StraightWordCount(words.size(), straightPortion);
    std::vector<std::u16string> candidates = words;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() < b.size(); });
    // The two longest words stay diagonal where the list allows it; with one or two words, the
    // shortest is the only candidate. The sort is stable, so words of equal length keep their list
    // order and a seed gives the same choice.
    candidates.resize(static_cast<size_t>(std::max<int32_t>(static_cast<int32_t>(words.size()) - 2, 1)));
    // The share can exceed the candidates: 5 words at a portion of 1 ask for 5, but only 3 are
    // available.
    const auto chosen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(k), candidates.size()));
    // A uniformly random ordered choice: partial Fisher-Yates.
    for (int32_t i = 0; i < chosen; ++i) {
        const int32_t j = random.Next(i, static_cast<int32_t>(candidates.size()));
        std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)]);
    }
    candidates.resize(static_cast<size_t>(chosen));
    // The first occurrence of each chosen word leaves the list, in one pass (a find per word is quadratic).
    std::unordered_map<std::u16string, int> toRemove;
    // Counted and not just noted, so that a word listed twice and chosen once loses one entry and
    // keeps the other.
    for (const auto& w : candidates) ++toRemove[w];
    std::erase_if(words, [&](const std::u16string& w) {
        auto it = toRemove.find(w);
        if (it == toRemove.end() || it->second == 0) return false;
        --it->second;
        return true;
    });
    return candidates;
}

// Words longer than the longer side are appended to unplacedWords; words dropped by the filter are
// not reported there. The 0 in the maximum keeps a negative size from turning into a huge unsigned
// limit.
std::vector<std::u16string> NewBoardCreatorHelper::CleanupList(const BoardConfig& boardConfig,
                                                               std::vector<std::u16string>& unplacedWords) {
    const auto longest = static_cast<size_t>(std::max({boardConfig.rowSize, boardConfig.columnSize, 0}));
    std::vector<std::u16string> fitting;
    for (const auto& w : boardConfig.words) {
        if (w.size() > longest) unplacedWords.push_back(w);
        else fitting.push_back(w);
    }
    return FilterWords(fitting, boardConfig.filterWords);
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

// ChooseStraightWords takes its picks out of `words`, so it has to run before both lists are moved
// into the job. Its draws also come first in the random sequence.
std::shared_ptr<Board> NewBoardCreatorHelper::GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                            float straightPortion, Random& random,
                                                            const AttemptBudget& budget) {
    std::vector<std::u16string> unplaced;
    auto words = CleanupList(boardConfig, unplaced);
    auto straight = ChooseStraightWords(words, straightPortion, random);
    // Generic because the two jobs are unrelated types. It can be called once only, as it moves
    // the word lists away.
    auto run = [&](auto job) {
        job.budget = &budget;
        return job.Run(std::move(words), std::move(straight));
    };
    // 64 is the number of rows one column mask can hold.
    if (BoardSize(boardConfig) <= 64) return run(LineScanJob<MaskScanner>(boardConfig, maximizeCross, random));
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
