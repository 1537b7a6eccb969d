#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "puzzle/Board.h"
#include "puzzle/FilterAutomaton.h"

namespace lexigrid {

// Answers "does a filter word pass through this cell?" for the classic creator: some filter word
// whose letters all lie on the grid, read forwards along one of the eight directions, covers the
// cell. Most cells have none, so a check first looks up, without a branch, every run of four
// letters through the cell (and every shorter run, for shorter words) among those the words hold;
// only a hit scans the four lines through the cell with one automaton over the words and their
// reversals, from at most (longest word - 1) cells before it.
class FilterWordIndex {
public:
    explicit FilterWordIndex(const std::vector<std::u16string>& filterWords);

    // Shared index for a word list; boards of one game reuse the same few lists.
    static std::shared_ptr<const FilterWordIndex> For(const std::vector<std::u16string>& filterWords);

    bool empty() const { return longest == 0; }
    // No filter word holds the blank character, so blank cells end every occurrence.
    bool BlanksBreakWords() const { return blankBreaks; }
    // Exact membership of the list.
    bool Contains(const std::u16string& word) const { return words.count(word) != 0; }
    // The grid as the automaton's symbols, with a border of cells no word holds, wide enough for
    // the look-ups to need no bounds checks. Kept up to date by whoever writes the board's letters.
    class Grid {
    public:
        Grid() = default;
        Grid(const FilterWordIndex& index, const Board& board);
        void Set(int32_t row, int32_t col, char16_t letter) {
            cells[static_cast<size_t>((row + kBorder) * width + col + kBorder)] = index->CellSymbol(letter);
        }

    private:
        friend class FilterWordIndex;
        static constexpr int32_t kBorder = 3;
        const FilterWordIndex* index = nullptr;
        int32_t width = 0;
        std::vector<uint16_t> cells;
    };

    // A blank cell is never part of a filter word.
    bool PassesThrough(const Grid& grid, int32_t row, int32_t col) const;
    bool PassesThrough(const Board& board, int32_t row, int32_t col) const;

private:
    // The cache behind For, shared by all threads.
    static std::shared_ptr<const FilterWordIndex> Shared(const std::vector<std::u16string>& filterWords);

    // Symbol 0 is a code unit no word holds, and stands for the border too (and for a blank when no
    // word holds one): every occurrence ends before it.
    uint16_t CellSymbol(char16_t c) const { return static_cast<uint16_t>(alphabet.Symbol(c)); }

    // The lines through the cell (a bit each, in the order of the steps) that some word may pass
    // along: a run of `gram` cells through the cell holds a run of a word, or a whole shorter word.
    template <int32_t gram>
    uint32_t MayPass(const uint16_t* cells, int32_t at, int32_t width) const;
    // PassesThrough for a cell that holds a letter, with look-ups of runs of `gram`; out of line,
    // so that PassesThrough needs no registers saved.
    template <int32_t gram>
    [[gnu::noinline]] bool Passes(const uint16_t* cells, int32_t at, int32_t width) const;
    // Whether a word passes along one of `lines` (as MayPass gives them); out of line, as most
    // checks end before it.
    [[gnu::noinline]] bool ScanLines(const uint16_t* cells, int32_t at, int32_t width, uint32_t lines) const;
    template <typename Entry>
    bool Scan(const Entry* rows, const uint16_t* cells, int32_t at, int32_t step) const;
    // The automaton over `dictionary` (the words and their reversals), built in place in its rows.
    template <typename Entry>
    void BuildRows(std::vector<Entry>& rows, const std::vector<std::u16string>& dictionary, size_t mostStates);
    // The grid steps of the four lines through a cell: along the row, the column and the two
    // diagonals; the reversed words cover the opposite readings.
    static int32_t LineStep(int32_t width, size_t line) {
        return line == 0 ? 1 : (line == 1 ? width : (line == 2 ? width + 1 : width - 1));
    }
    // The run of `span` symbols that holds the `count` letters from place `offset`, the other places
    // taken in turn from the digits of `fill` in base `symbols`.
    void AddRun(const uint32_t* letters, size_t count, size_t offset, size_t span, size_t fill);

    FilterSymbols alphabet;  // of the words
    // An Aho-Corasick automaton over the words and their reversals, a row per state: its depth, its
    // longest word, then its moves by symbols 1.. (a scan stops before a cell of symbol 0). A row is
    // a power of two of entries, from a cache line on; 16-bit entries (a row of a 26-letter alphabet
    // is one cache line) unless the states or words are too many or too long for them. Built in its
    // rows: no full table of the automaton first (filling that memory was most of building one).
    static constexpr size_t kDepth = 0, kLongestMatch = 1, kMoves = 2;
    std::vector<uint16_t> narrowRows;
    std::vector<uint32_t> wideRows;
    size_t rowsStart = 0;
    int32_t rowShift = 0;
    // The look-up before a scan, on alphabets small enough for its table (gram 0: none): a bit per
    // run of `gram` symbols, by the run's number in base `symbols`, set when some word or reversal
    // holds the run or lies inside it.
    int32_t gram = 0;
    std::vector<uint16_t> runs;
    // The constants of MayPass<4> in SSE2, a copy per vector lane: the base, and its square beside a 1.
    struct alignas(16) Lanes {
        int16_t base[8] = {};
        int32_t square[4] = {};
    } lanes;
    size_t symbols = 0;
    int32_t longest = 0;
    bool blankBreaks = true;  // no filter word holds the blank character
    uint16_t blankSymbol = 0;
    std::unordered_set<std::u16string> words;
};

}  // namespace lexigrid
