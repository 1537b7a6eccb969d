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
// cell. A single automaton over the words and their reversals scans the four lines through the
// cell, each from at most (longest word - 1) cells before it, and stops as soon as no match can
// still reach back to the cell.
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
    // The grid as the automaton's symbols, with a border of stop cells so scans need no bounds
    // checks. Kept up to date by whoever writes the board's letters.
    class Grid {
    public:
        Grid() = default;
        Grid(const FilterWordIndex& index, const Board& board);
        void Set(int32_t row, int32_t col, char16_t letter) {
            cells[static_cast<size_t>((row + 1) * width + col + 1)] = index->CellSymbol(letter);
        }

    private:
        friend class FilterWordIndex;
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

    static constexpr uint16_t kStop = 0xffff;  // outside the grid, or a blank no filter word holds
    uint16_t CellSymbol(char16_t c) const {
        return blankBreaks && c == BlankChar ? kStop : static_cast<uint16_t>(automaton.Symbol(c));
    }

    bool MayHoldWord(uint16_t a, uint16_t b, uint16_t c) const {
        return trigrams[(static_cast<size_t>(a) * symbols + b) * symbols + c] != 0;
    }

    FilterAutomaton automaton;  // over the words and their reversals
    // Every three letters in a row of a word or a reversal, by symbol: a word of three letters or
    // more through a cell has three of them around it, so a line without any needs no scan. Only
    // kept when no word is shorter than three.
    std::vector<uint8_t> trigrams;
    size_t symbols = 0;
    int32_t longest = 0;
    bool blankBreaks = true;  // no filter word holds the blank character
    std::unordered_set<std::u16string> words;
};

}  // namespace lexigrid
