/*
 * Shared helpers for the generator tests: they build UTF-16 word lists, read a placement back from
 * the grid, judge one board or compare two, and capture log lines. ExpectWellFormed relies on
 * ReadSpan to turn placements into letters, while ReadableForwards ignores placements and searches
 * the grid itself. The ASSERT macros return only from the helper they stand in, so a calling test
 * carries on after such a failure.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "puzzle/Board.h"
#include "puzzle/GridDirections.h"

namespace lexigrid::testing {

inline std::vector<std::u16string> Words(std::initializer_list<const char*> words) {
    std::vector<std::u16string> out;
    for (const char* w : words) out.push_back(engine::Utf8ToUtf16(w));
    return out;
}

inline std::string Text(const std::u16string& s) { return engine::Utf16ToUtf8(s); }

// Steps through CellAt from the start, one cell per letter. A cell off the grid ends the reading
// with a marker text, so the span fails to match instead of being indexed past the grid.
inline std::u16string ReadSpan(const Board& board, const WordPlacement& p) {
    std::u16string out;
    for (size_t k = 0; k < p.word.size(); ++k) {
        const auto [r, c] = p.CellAt(static_cast<int32_t>(k));
        if (!board.Contains(r, c)) return u"<outside>";
        out.push_back(board.boardCharacters[r][c]);
    }
    return out;
}

// No blank left, one placement per used word, each span inside the grid reading its word.
inline void ExpectWellFormed(const Board& board) {
    ASSERT_EQ(board.boardCharacters.size(), static_cast<size_t>(board.rowSize));
    for (const auto& row : board.boardCharacters) {
        ASSERT_EQ(row.size(), static_cast<size_t>(board.columnSize));
        EXPECT_EQ(std::count(row.begin(), row.end(), BlankChar), 0) << "blank cell left";
    }
    std::vector<std::u16string> placed;
    for (const auto& p : board.wordPlacements) {
        // A null entry has to stop here, as the lines below dereference it.
        ASSERT_TRUE(p);
        placed.push_back(p->word);
        EXPECT_TRUE(p->verticalDirection >= -1 && p->verticalDirection <= 1);
        EXPECT_TRUE(p->horizontalDirection >= -1 && p->horizontalDirection <= 1);
        // With both steps zero the span would stay on one cell.
        EXPECT_FALSE(p->verticalDirection == 0 && p->horizontalDirection == 0);
        const auto span = ReadSpan(board, *p);
        // A word may lie backwards along its line: kiwi then reads iwik from its start.
        const std::u16string backwards(span.rbegin(), span.rend());
        EXPECT_TRUE(span == p->word || backwards == p->word) << Text(p->word) << " reads " << Text(span);
    }
    // Sorting makes the order irrelevant but keeps duplicates: a word used twice needs two
    // placements.
    auto used = board.usedWords;
    std::sort(used.begin(), used.end());
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(used, placed);
}

// Brute force: is `word` readable forwards along any of the eight directions?
inline bool ReadableForwards(const Board& board, const std::u16string& word) {
    for (int32_t r = 0; r < board.rowSize; ++r)
        for (int32_t c = 0; c < board.columnSize; ++c)
            for (const auto& d : kGridDirections) {
                size_t k = 0;
                // Contains comes first because it guards the index. The index mixes size_t with a
                // step that may be negative and relies on unsigned wraparound: r 3, k 2 and step
                // -1 give row 1.
                while (k < word.size() &&
                       board.Contains(r + static_cast<int32_t>(k) * d.row, c + static_cast<int32_t>(k) * d.col) &&
                       board.boardCharacters[r + k * d.row][c + k * d.col] == word[k])
                    ++k;
                if (k == word.size()) return true;
            }
    return false;
}

inline void ExpectSameBoard(const std::shared_ptr<Board>& a, const std::shared_ptr<Board>& b) {
    // Two nulls count as equal: neither side produced a board.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->rowSize, b->rowSize);
    EXPECT_EQ(a->columnSize, b->columnSize);
    EXPECT_EQ(a->boardCharacters, b->boardCharacters);
    EXPECT_EQ(a->usedWords, b->usedWords);
    ASSERT_EQ(a->wordPlacements.size(), b->wordPlacements.size());
    for (size_t i = 0; i < a->wordPlacements.size(); ++i) {
        // Compared by value and in order, since the two boards may hold separate placement
        // objects.
        const auto& p = *a->wordPlacements[i];
        const auto& q = *b->wordPlacements[i];
        EXPECT_EQ(p.word, q.word);
        EXPECT_EQ(p.startingPosition.row, q.startingPosition.row);
        EXPECT_EQ(p.startingPosition.col, q.startingPosition.col);
        EXPECT_EQ(p.verticalDirection, q.verticalDirection);
        EXPECT_EQ(p.horizontalDirection, q.horizontalDirection);
    }
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::Debug::SetEcho(false);
        // The listener keeps a pointer to this object, so the destructor has to remove it before
        // the members go away. The lock covers lines logged from other threads.
        id = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            std::lock_guard<std::mutex> guard(lock);
            lines.push_back({type, line});
        });
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(id);
        engine::Debug::SetEcho(true);
    }
    bool Contains(engine::LogType type, const std::string& text) const {
        std::lock_guard<std::mutex> guard(lock);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.first == type && l.second.find(text) != std::string::npos; });
    }

private:
    int id = 0;
    mutable std::mutex lock;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

}  // namespace lexigrid::testing
