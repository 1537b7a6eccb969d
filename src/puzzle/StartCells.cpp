/*
 * Finds the cells where a word of a given length can start, by intersecting the cells open to its
 * first letter with tables of directions that stay inside the grid. Reset takes the letters and
 * the shape, Collect looks up or builds the table for the length and gathers the cell numbers, and
 * Draw then hands them out. The tables depend on shape and length alone, so instances on a thread
 * can share them. A Reset empties the collection, so Collect has to run again before Draw.
 */
#include "puzzle/StartCells.h"

#include <algorithm>
#include <array>
#include <bit>

#include "puzzle/GridDirections.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexigrid {

namespace {

// CollectRows loads sixteen letters at a time and can run up to fifteen past the last row, and
// WriteByte stores eight numbers even when fewer count, up to seven past the end.
constexpr size_t kSlack = 16;  // lanes read past a row, cells written past the count

// For each byte, the positions of its set bits (one a byte, lowest first) and their number.
struct BitPositions {
    std::array<uint64_t, 256> positions{};
    std::array<uint8_t, 256> counts{};
};
// Byte 0x0A has bits 1 and 3 set, so its positions are 0x0301 and its count is 2.
constexpr BitPositions MakeBitPositions() {
    BitPositions table;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t n = 0;
        for (uint32_t bit = 0; bit < 8; ++bit)
            if (byte & (1u << bit)) table.positions[byte] |= static_cast<uint64_t>(bit) << (8 * n++);
        table.counts[byte] = static_cast<uint8_t>(n);
    }
    return table;
}
constexpr BitPositions kBitPositions = MakeBitPositions();

// Bit d set when a span of `length` in direction d, from `at` along an axis of `size` cells,
// stays inside along that axis.
uint32_t AxisMask(int32_t at, int32_t size, int32_t length, bool rowAxis) {
    uint32_t mask = 0;
    for (size_t d = 0; d < kGridDirections.size(); ++d) {
        // Only the far end needs testing, as the start is inside: on an axis of 10, length 4 from
        // 7 ends at 10 going up, which is out, and at 4 going down.
        const int32_t end = at + (length - 1) * (rowAxis ? kGridDirections[d].row : kGridDirections[d].col);
        if (end >= 0 && end < size) mask |= 1u << d;
    }
    return mask;
}

}  // namespace

void StartCells::Reset(const Board& board, bool allBlank) {
    if (board.rowSize != rows || board.columnSize != cols) {
        rows = std::max(board.rowSize, 0);
        cols = std::max(board.columnSize, 0);
        // The last shape outlives any one instance, along with the lengths already worked out for
        // it; an instance still on an older shape keeps that alive through its own pointer.
        thread_local std::shared_ptr<Shape> last;
        if (!last || last->rows != rows || last->cols != cols)
            last = std::make_shared<Shape>(
                Shape{rows, cols, std::vector<Reach>(static_cast<size_t>(std::max(rows, cols)) + 2)});
        shape = last;
        cells.resize(static_cast<size_t>(rows * cols) + kSlack);
    }
    letters.resize(static_cast<size_t>(rows * cols) + kSlack);
    auto out = letters.begin();
    if (allBlank) {
        std::fill_n(out, rows * cols, BlankChar);
    } else {
        for (int32_t r = 0; r < rows; ++r)
            out = std::copy_n(board.boardCharacters[static_cast<size_t>(r)].begin(), cols, out);
    }
    count = 0;
}

const StartCells::Reach& StartCells::ReachFor(int32_t length) {
    // Every length longer than both sides fits nowhere, like the first of them.
    auto& reaches = shape->reaches;
    // A 10 by 8 grid has 12 entries, so length 15 shares entry 11.
    Reach& reach = reaches[static_cast<size_t>(std::clamp(length, 0, static_cast<int32_t>(reaches.size()) - 1))];
    if (reach.ready) return reach;
    reach.rowMasks.resize(static_cast<size_t>(rows));
    reach.columnMasks.resize(static_cast<size_t>(cols));
    for (int32_t r = 0; r < rows; ++r) reach.rowMasks[static_cast<size_t>(r)] = AxisMask(r, rows, length, true);
    for (int32_t c = 0; c < cols; ++c) reach.columnMasks[static_cast<size_t>(c)] = AxisMask(c, cols, length, false);
    reach.cellMasks.resize(static_cast<size_t>(rows * cols));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const uint32_t mask = reach.rowMasks[static_cast<size_t>(r)] & reach.columnMasks[static_cast<size_t>(c)];
            const int32_t cell = r * cols + c;
            reach.cellMasks[static_cast<size_t>(cell)] = static_cast<uint8_t>(mask);
            if (mask && cell < 256) reach.cellBits[cell >> 6] |= 1ULL << (cell & 63);
        }
    if (cols <= 64) {
        reach.rowCells.assign(static_cast<size_t>(rows), 0);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (reach.rowMasks[static_cast<size_t>(r)] & reach.columnMasks[static_cast<size_t>(c)])
                    reach.rowCells[static_cast<size_t>(r)] |= 1ULL << c;
    }
    reach.ready = true;
    return reach;
}

void StartCells::Collect(char16_t first, int32_t length) {
    // The pointer holds because the table vector is never resized, but a Reset to another shape
    // may free it.
    current = &ReachFor(length);
    count = 0;
#if defined(__SSE2__)
    if (cols <= 64) return CollectRows(first);
#endif
    CollectCells(first);
}

void StartCells::Collect(const uint64_t* open, int32_t length) {
    current = &ReachFor(length);
    count = 0;
    // 100 cells take 13 bytes; byte 12 comes from limb 1 shifted by 32 and starts at cell 96. Its
    // four bits past the grid are clear in cellBits.
    const int32_t bytes = (rows * cols + 7) / 8;
    for (int32_t b = 0; b < bytes; ++b) {
        const auto limb = static_cast<size_t>(b >> 3);
        WriteByte(static_cast<uint8_t>((open[limb] & current->cellBits[limb]) >> (8 * (b & 7))), b * 8);
    }
}

void StartCells::CollectCells(char16_t first) {
    for (int32_t r = 0; r < rows; ++r) {
        const uint32_t rowMask = current->rowMasks[static_cast<size_t>(r)];
        const char16_t* row = letters.data() + r * cols;
        for (int32_t c = 0; c < cols; ++c) {
            // Written always, kept only when the cell qualifies: no branch to mispredict.
            cells[count] = r * cols + c;
            // The count never exceeds the cells already visited, so the unconditional store stays
            // within the array.
            count += (rowMask & current->columnMasks[static_cast<size_t>(c)]) != 0 &&
                     (row[c] == BlankChar || row[c] == first);
        }
    }
}

void StartCells::WriteByte(uint8_t byte, int32_t first) {
    // Eight cells a step: their numbers written from a table, the count moved by how many qualify.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i base = _mm_set1_epi32(first);
    // Byte 0x0A with first 96 stores 97, 99 and six fillers of 96; the count moves by two, so the
    // fillers lie past it and the next write covers them.
    const __m128i at = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(kBitPositions.positions[byte])), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&cells[count]), _mm_add_epi32(_mm_unpacklo_epi16(at, zero), base));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&cells[count + 4]), _mm_add_epi32(_mm_unpackhi_epi16(at, zero), base));
#else
    for (size_t k = 0; k < 8; ++k)
        cells[count + k] = first + static_cast<int32_t>((kBitPositions.positions[byte] >> (8 * k)) & 0xff);
#endif
    count += kBitPositions.counts[byte];
}

#if defined(__SSE2__)
void StartCells::CollectRows(char16_t first) {
    const __m128i blank = _mm_set1_epi16(static_cast<int16_t>(BlankChar));
    const __m128i letter = _mm_set1_epi16(static_cast<int16_t>(first));
    for (int32_t r = 0; r < rows; ++r) {
        const uint64_t reachable = current->rowCells[static_cast<size_t>(r)];
        if (!reachable) continue;
        // A bit per column: blank or the first letter, sixteen columns a step.
        const char16_t* row = letters.data() + r * cols;
        uint64_t open = 0;
        for (int32_t c = 0; c < cols; c += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c + 8));
            const __m128i hitsA = _mm_or_si128(_mm_cmpeq_epi16(a, blank), _mm_cmpeq_epi16(a, letter));
            const __m128i hitsB = _mm_or_si128(_mm_cmpeq_epi16(b, blank), _mm_cmpeq_epi16(b, letter));
            // Packing narrows each all-ones or zero lane to a byte, leaving one mask bit per
            // column.
            open |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hitsA, hitsB)))) << c;
        }
        // This also drops columns past the row's end: with 10 columns, lanes 10 to 15 held the
        // next row's letters or the slack.
        open &= reachable;
        for (int32_t c = 0; c < cols; c += 8) WriteByte(static_cast<uint8_t>(open >> c), r * cols + c);
    }
}
#endif

}  // namespace lexigrid
