#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "puzzle/Board.h"
#include "puzzle/Position.h"

namespace lexigrid {

// The classic creator's start cells for a word: cells that are blank or hold its first letter and
// from which some direction keeps the whole span inside the grid, each with those directions as a
// bit set over kGridDirections. Collected in row-major order, since the random draws index them:
// from a bit board of the open cells where the caller has one, else a row at a time (eight cells
// per step) on grids up to 64 columns wide. The creator collects them once for every word of every
// attempt. Cells are numbered row * columns + column.
class StartCells {
public:
    struct Start {
        int32_t cell;
        uint32_t directions;
    };

    // Takes the board's letters (and its shape); `allBlank`: the board is known to be blank, and
    // its letters are not read.
    void Reset(const Board& board, bool allBlank = false);
    // A letter written (BlankChar: the cell freed again).
    void Set(int32_t row, int32_t col, char16_t letter) { letters[static_cast<size_t>(row * cols + col)] = letter; }

    void Collect(char16_t first, int32_t length);
    // The same from `open`, four 64-bit limbs with a bit per cell that is blank or holds the first
    // letter; grids of up to 256 cells.
    void Collect(const uint64_t* open, int32_t length);

    // The collected cells as the draws take them, with what it reads in hand (so that a loop
    // over the draws can keep it in registers). Taking from it leaves the collection spent.
    class Pool {
    public:
        size_t Count() const { return count; }
        // Removes the cell at `index` (the last one takes its place) and returns it.
        Start Take(size_t index) {
            const int32_t cell = cells[index];
            cells[index] = cells[--count];
            return {cell, masks[static_cast<size_t>(cell)]};
        }

    private:
        friend class StartCells;
        Pool(int32_t* cells, const uint8_t* masks, size_t count) : cells(cells), masks(masks), count(count) {}
        int32_t* cells;
        const uint8_t* masks;
        size_t count;
    };
    Pool Draw() {
        const size_t all = count;
        count = 0;
        return {cells.data(), current->cellMasks.data(), all};
    }
    Position At(int32_t cell) const { return Position(cell / cols, cell % cols); }

private:
    // What depends only on the shape and the word's length, kept per thread for the last shape:
    // the creator makes board after board of one shape.
    struct Reach {
        bool ready = false;
        std::vector<uint32_t> rowMasks, columnMasks;  // directions that stay inside along each axis
        std::vector<uint8_t> cellMasks;               // both, per cell
        std::vector<uint64_t> rowCells;               // per row, bit c: column c has a direction
        uint64_t cellBits[4] = {};                    // per cell (grids up to 256 cells): has a direction
    };
    struct Shape {
        int32_t rows, cols;
        std::vector<Reach> reaches;  // by word length
    };
    const Reach& ReachFor(int32_t length);
    void CollectRows(char16_t first);
    void CollectCells(char16_t first);
    // Appends the cells first .. first + 7 whose bits are set in `byte`.
    void WriteByte(uint8_t byte, int32_t first);

    int32_t rows = -1, cols = -1;
    std::vector<char16_t> letters;  // row-major, with room to read a few lanes past the end
    std::shared_ptr<Shape> shape;
    const Reach* current = nullptr;
    std::vector<int32_t> cells;  // with room to write a few past the count
    size_t count = 0;
};

}  // namespace lexigrid
