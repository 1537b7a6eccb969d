#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/Board.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexigrid {

// The classic creator's answer to "could this word be written from this cell in this direction?"
// on grids of up to 256 cells. The grid is kept as bit boards (the blank cells, and the cells of
// each letter the words use); for one word they give its fitting start cells in all eight
// directions at once, 64 cells an operation, so that each draw tests one bit instead of walking
// its span. Cells are numbered row * columns + column; a span is only asked about when it stays
// inside the grid.
class SpanFits {
public:
    static constexpr int32_t kMostCells = 256;

    // Takes the board's letters, with boards made ahead for the letters of `words` (others are
    // made when first asked for); false when the grid is too large (or empty) for the bit boards.
    // `allBlank`: the board is known to be blank, and its letters are not read.
    bool Reset(const Board& board, const std::vector<std::u16string>& words, bool allBlank = false);
    // A letter written (BlankChar: the cell freed again).
    void Set(int32_t row, int32_t col, char16_t letter);

    // Works out where `word` fits; false when it cannot be told here (the grid is too large, or the
    // words use more letters than the boards are kept for), and FittingDirections and Overlap must
    // not be asked.
    bool Prepare(const std::u16string& word);
    // The prepared word's open cells for its first letter (blank or holding it), four limbs.
    const uint64_t* FirstOpen() const { return firstOpen.data(); }
    // The directions (bit d for kGridDirections[d]) in which every cell of the span from `cell` is
    // blank or holds the prepared word's letter at that place.
    uint32_t FittingDirections(int32_t cell) const {
        const uint64_t* limbs = fitting[static_cast<size_t>(cell >> 6)].data();
#if defined(__SSE2__)
        // The cell's bit moved to the top of each limb, where movemask reads it, two directions a lane.
        const __m128i up = _mm_cvtsi32_si128(63 - (cell & 63));
        const auto pair = [&](size_t d) {
            const __m128i moved = _mm_sll_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(limbs + d)), up);
            return static_cast<uint32_t>(_mm_movemask_pd(_mm_castsi128_pd(moved))) << d;
        };
        return pair(0) | pair(2) | pair(4) | pair(6);
#else
        uint32_t directions = 0;
        for (uint32_t d = 0; d < 8; ++d) directions |= static_cast<uint32_t>((limbs[d] >> (cell & 63)) & 1) << d;
        return directions;
#endif
    }
    // How many of the span's cells are taken.
    int32_t Overlap(int32_t cell, int32_t d, int32_t length) const {
        // A pointer-wide cell number: no widening of the limb index on every cell.
        const auto step = static_cast<intptr_t>(steps[static_cast<size_t>(d)]);
        int32_t blanks = 0;
        intptr_t at = cell;
        for (int32_t k = length; k > 0; --k, at += step)
            blanks += static_cast<int32_t>((blank[static_cast<size_t>(at >> 6)] >> (at & 63)) & 1);
        return length - blanks;
    }

    static constexpr size_t kLimbs = kMostCells / 64;
    using Bits = std::array<uint64_t, kLimbs>;

    // The board as the last Reset and Set left it (when Reset said it could keep it).
    bool Usable() const { return usable; }
    const Bits& Blanks() const { return blank; }
    // Every cell is blank (and the board usable): every span inside the grid fits, sharing no cell.
    bool AllBlank() const { return usable && blank == allCells; }
    // One row of `bits`, bit c for column c; grids up to 64 columns.
    uint64_t Row(const Bits& bits, int32_t row) const {
        const int32_t first = row * cols, part = first & 63;
        const auto limb = static_cast<size_t>(first >> 6);
        const uint64_t next = limb + 1 < kLimbs ? bits[limb + 1] : 0;
        const uint64_t run = (bits[limb] >> part) | ((next << 1) << (63 - part));
        return cols == 64 ? run : run & ((1ULL << cols) - 1);
    }

private:
    static constexpr size_t kMostLetters = 64;

    // The slot of a letter's bit board, made (from the letters) when first asked; -1 when full.
    int32_t SlotFor(char16_t letter);
    int32_t FindSlot(char16_t letter) const;
    int32_t AddSlot(char16_t letter);  // with an empty board
    static uint32_t Hash(char16_t letter) { return (letter ^ (letter >> 7)) & 255u; }
    void Flip(char16_t letter, int32_t cell);

    int32_t rows = 0, cols = 0, cells = 0;
    bool usable = false;
    std::vector<char16_t> letters;  // row-major
    Bits blank{};
    Bits allCells{};
    std::vector<Bits> letterBits;  // by slot
    std::array<char16_t, 256> keys{};
    std::array<uint8_t, 256> slots{};  // by Hash, probed onwards; 0 = empty, else slot + 1
    std::array<int32_t, 8> steps{};    // cell-number step of each direction
    // The prepared word's fitting start cells, by limb and then direction (a cell's directions
    // are one limb of each of the eight).
    std::array<std::array<uint64_t, 8>, kLimbs> fitting{};
    Bits firstOpen{};
    std::vector<uint64_t> padded;  // a word's per-letter boards between runs of zero limbs
};

}  // namespace lexigrid
