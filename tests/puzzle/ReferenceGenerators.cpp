/*
 * Fills letter grids with words by two routes, both drawing from the caller's Random, so the
 * number and order of draws are part of the result. The classic route lays words one at a time,
 * picks the best crossing from a batch of random candidates, keeps the fullest of its attempts and
 * fills the blanks itself, checking for filter words as it goes. The line-scan route gets its
 * spans from NewBoardCreatorHelper, diagonals before straight lines, and starts again from an
 * empty board while words are missing and attempts remain.
 */
#include "ReferenceGenerators.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "puzzle/BoardCreator.h"
#include "puzzle/GridDirections.h"
#include "puzzle/NewBoardCreatorHelper.h"

namespace lexigrid::reference {

namespace {

// Writes the word into the blank cells of its span and takes it back if that completes a filter
// word. The caller has already made sure that the span lies inside the board and that filled cells
// match. Only cells written here are recorded, so a rollback leaves crossing words whole: CAT laid
// over an existing A writes C and T, and a refusal blanks just those two.
bool ClassicPlaceWord(const BoardConfig& config, Board& board, const std::u16string& word, Position start, int32_t dr,
                      int32_t dc) {
    std::vector<std::pair<int32_t, int32_t>> written;
    for (size_t k = 0; k < word.size(); ++k) {
        const int32_t r = start.row + static_cast<int32_t>(k) * dr, c = start.col + static_cast<int32_t>(k) * dc;
        if (board.boardCharacters[r][c] == BlankChar) {
            board.boardCharacters[r][c] = word[k];
            written.emplace_back(r, c);
        }
    }
    // Checking waits until the whole word is down, because a filter word may need several of its
    // letters at once.
    for (size_t k = 0; k < word.size(); ++k) {
        if (ClassicCheckForFilterWord(config, board, start.row + static_cast<int32_t>(k) * dr,
                                      start.col + static_cast<int32_t>(k) * dc)) {
            for (auto [r, c] : written) board.boardCharacters[r][c] = BlankChar;
            return false;
        }
    }
    board.wordPlacements.push_back(std::make_shared<WordPlacement>(word, start, dr, dc));
    board.usedWords.push_back(word);
    return true;
}


}  // namespace

void ClassicPlaceWordOnBoard(const BoardConfig& config, Random& random, Board& board, const std::u16string& word) {
    // Start cells with at least one direction that keeps the span inside; directions drawn only
    // among those (skipping the others has no effect on the outcome).
    const int32_t length = static_cast<int32_t>(word.size());
    // A span is straight, so testing its far end is enough once the start is inside. With length
    // 5, column 6 and a column step of 1 the end is column 10, which is outside a board 10 wide.
    auto inside = [&](Position s, int d) {
        const int32_t r = s.row + (length - 1) * kGridDirections[d].row,
                      c = s.col + (length - 1) * kGridDirections[d].col;
        return r >= 0 && r < board.rowSize && c >= 0 && c < board.columnSize;
    };
    std::vector<Position> starts;
    for (int32_t r = 0; r < board.rowSize; ++r)
        for (int32_t c = 0; c < board.columnSize; ++c) {
            // The first letter must go into a blank cell or onto its own letter. This reads
            // word[0], so the word should not be empty; ClassicBoard skips empty ones.
            if (board.boardCharacters[r][c] != BlankChar && board.boardCharacters[r][c] != word[0]) continue;
            bool any = false;
            for (int d = 0; d < 8; ++d) any = any || inside(Position(r, c), d);
            if (any) starts.emplace_back(r, c);
        }
    Position bestStart(-1, -1);
    // bestOverlap starts at -1 so that the first usable candidate is taken even with no crossing.
    // The word is tried on the board only when 20 usable candidates have been counted; if the
    // starts run out before that, it stays off.
    int32_t bestDr = 0, bestDc = 0, bestOverlap = -1, remaining = 20;
    while (!starts.empty()) {
        const auto i = static_cast<size_t>(random.Next(0, static_cast<int32_t>(starts.size())));
        const Position start = starts[i];
        // Removal by moving the last entry into the gap changes what later draws refer to: drawing
        // index 1 from A, B, C, D leaves A, D, C. An order-keeping erase would give other boards
        // for the same seed. The directions below are removed the same way.
        starts[i] = starts.back();
        starts.pop_back();
        std::vector<int> directions;
        for (int d = 0; d < 8; ++d)
            if (inside(start, d)) directions.push_back(d);
        while (!directions.empty()) {
            const auto j = static_cast<size_t>(random.Next(0, static_cast<int32_t>(directions.size())));
            const int d = directions[j];
            directions[j] = directions.back();
            directions.pop_back();
            const int32_t dr = kGridDirections[d].row, dc = kGridDirections[d].col;
            bool blank = false, rejected = false;
            int32_t overlap = 0;
            for (int32_t k = 0; k < length; ++k) {
                const char16_t cell = board.boardCharacters[start.row + k * dr][start.col + k * dc];
                if (cell == BlankChar) blank = true;
                else if (cell == word[k]) ++overlap;
                else rejected = true;
            }
            // A span with a conflicting letter, or with no blank left, is passed over without
            // using up the batch. For CAT over C, blank, T the overlap is 2 and the candidate
            // counts.
            if (rejected || !blank) continue;
            --remaining;
            // The strict comparison keeps the earliest candidate among those with equal overlap.
            if (overlap > bestOverlap) {
                bestStart = start;
                bestDr = dr;
                bestDc = dc;
                bestOverlap = overlap;
            }
            if (remaining == 0) {
                if (ClassicPlaceWord(config, board, word, bestStart, bestDr, bestDc)) return;
                // After a refusal a new batch of 20 starts with the bar at 0, so from here on a
                // candidate must cross at least one letter to replace the best one.
                bestOverlap = 0;
                remaining = 20;
            }
        }
    }
}

// Tells whether a filter word runs through this cell in some grid direction. For each place where
// the cell's letter occurs in the filter word, it steps back to where the word would begin and
// compares from there. With BAD, an A at (2,3) and direction (0,1), i is 1, so the cells (2,2) to
// (2,4) are compared.
bool ClassicCheckForFilterWord(const BoardConfig& config, const Board& board, int32_t row, int32_t col) {
    const char16_t c = board.boardCharacters[row][col];
    if (c == BlankChar) return false;
    for (const auto& f : config.filterWords) {
        // Each occurrence needs its own try: in ABA the cell may be the first A or the last.
        for (size_t i = f.find(c); i != std::u16string::npos; i = f.find(c, i + 1)) {
            for (const auto& d : kGridDirections) {
                const int32_t sr = row - static_cast<int32_t>(i) * d.row, sc = col - static_cast<int32_t>(i) * d.col;
                bool all = true;
                for (size_t k = 0; k < f.size() && all; ++k) {
                    const int32_t r = sr + static_cast<int32_t>(k) * d.row, cc = sc + static_cast<int32_t>(k) * d.col;
                    // Contains has to come first, since it keeps the index inside the board when
                    // the span sticks out.
                    all = board.Contains(r, cc) && board.boardCharacters[r][cc] == f[k];
                }
                if (all) return true;
            }
        }
    }
    return false;
}

// Sorts the caller's config.words in place, longest first, so long words get the emptier board;
// the stable sort keeps words of equal length in their given order. Returns null when some blank
// cannot be filled without completing a filter word.
std::shared_ptr<Board> ClassicBoard(BoardConfig& config, Random& random, const AttemptBudget& budget) {
    std::stable_sort(config.words.begin(), config.words.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::shared_ptr<Board> best;
    for (int attempts = 0; !budget.Exhausted(attempts); ++attempts) {
        auto board = std::make_shared<Board>(config.rowSize, config.columnSize);
        board->themeName = config.themeName;
        for (const auto& word : config.words)
            if (!word.empty()) ClassicPlaceWordOnBoard(config, random, *board, word);
        // Only a strictly fuller board replaces the best, so the earlier attempt wins a tie.
        if (!best || board->usedWords.size() > best->usedWords.size()) best = board;
        if (best->usedWords.size() == config.words.size()) break;
    }
    for (int32_t r = 0; r < best->rowSize; ++r) {
        for (int32_t c = 0; c < best->columnSize; ++c) {
            if (best->boardCharacters[r][c] != BlankChar) continue;
            // Each cell starts with the full letter set and loses one entry per refused draw, so
            // the loop ends after at most that many draws. With AB, if A completes a filter word,
            // B is the one left to try. Checking at each fill suffices, because a filter word is
            // complete only once its last cell is filled.
            std::u16string candidates = config.randomCharacters;
            for (;;) {
                if (candidates.empty()) return nullptr;
                const auto pick = static_cast<size_t>(random.Next(0, static_cast<int32_t>(candidates.size())));
                best->boardCharacters[r][c] = candidates[pick];
                candidates.erase(pick, 1);
                if (!ClassicCheckForFilterWord(config, *best, r, c)) break;
            }
        }
    }
    return best;
}

// Makes up to 200 attempts, fewer if the budget ends first, and goes on with the board of the last
// one, not the fullest. Returns null when FillBlanks fails.
std::shared_ptr<Board> LineScanBoard(const BoardConfig& config, bool maximizeCross, float straightPortion,
                                     Random& random, const AttemptBudget& budget) {
    using H = NewBoardCreatorHelper;
    using WC = Coordinates::WordCoordinates;
    const int32_t n = H::BoardSize(config);
    std::vector<std::u16string> unplaced;
    auto words = H::CleanupList(config, unplaced);
    const auto straight = H::ChooseStraightWords(words, straightPortion, random);
    std::map<size_t, std::vector<std::u16string>> byLength;
    for (const auto& w : words) byLength[w.size()].push_back(w);
    std::vector<size_t> lengths;
    for (const auto& entry : byLength) lengths.push_back(entry.first);
    // The map gives distinct lengths in ascending order; sorting through reverse iterators turns
    // 4, 5, 7 into 7, 5, 4, so the longest words go first.
    std::sort(lengths.rbegin(), lengths.rend());

    // Reading and segment: one double for the reading when both lists have entries, one index draw.
    auto choose = [&](const std::vector<WC>& f, const std::vector<WC>& r, double t,
                      bool& reversed) -> const std::vector<WC>* {
        reversed = false;
        if (!f.empty() && !r.empty()) {
            // t is the chance of the reversed list: with 0.8, a draw of 0.5 picks it and 0.9 does
            // not. The returned pointer refers to the caller's lists and is null when both are
            // empty.
            reversed = random.NextDouble() < t;
            return reversed ? &r : &f;
        }
        if (!f.empty()) return &f;
        if (!r.empty()) {
            reversed = true;
            return &r;
        }
        return nullptr;
    };
    // Takes one draw per call and needs a list that is not empty.
    auto draw = [&](const std::vector<WC>& list) {
        return list[static_cast<size_t>(random.Next(0, static_cast<int32_t>(list.size())))];
    };

    std::shared_ptr<Board> tempBoard;
    for (int attempt = 1;;) {
        if (budget.Exhausted(attempt - 1)) break;
        // Board, cells and word lists are made anew for each attempt, so nothing of a failed one
        // carries over.
        tempBoard = H::CopyBoardInfo(config);
        H::PlacedCells placedCells;
        std::unordered_set<std::u16string> placedWords;
        std::vector<WC> placedWordCoordinates;
        for (size_t length : lengths) {
            for (const auto& w : byLength[length]) {
                const auto valid = H::GetValidCoordinates(
                    w, H::GetAllDiagonals(n, static_cast<int32_t>(length), static_cast<int32_t>(length)), placedCells,
                    3);
                if (valid.empty()) continue;
                std::vector<WC> f, r;
                // One span can enter both lists, as each reading is checked separately.
                for (const auto& c : valid) {
                    if (H::fitCheck(w, c, placedCells, false, 2)) f.push_back(c);
                    if (H::fitCheck(w, c, placedCells, true, 2)) r.push_back(c);
                }
                bool reversed = false;
                const auto* list = choose(f, r, 0.8, reversed);
                if (!list) continue;
                WC winner = draw(*list);
                if (maximizeCross && !placedWordCoordinates.empty()) {
                    int redraws = 0;
                    // Redraws until the span is perpendicular to the word placed last, at most 52
                    // times; after that the latest draw is used whatever its direction. Each
                    // redraw moves the generator on, so changing the limit changes later boards
                    // too.
                    while (!H::IsPerpendicular(winner, placedWordCoordinates.back()) && redraws < 52) {
                        winner = draw(*list);
                        ++redraws;
                    }
                }
                H::PlaceWord(winner, reversed, w, *tempBoard, placedCells, placedWordCoordinates, placedWords);
            }
        }
        for (const auto& w : straight) {
            if (placedWords.count(w)) continue;
            const auto length = static_cast<int32_t>(w.size());
            const auto h = H::GetValidCoordinates(w, H::GetAllLines(n, length, length, false), placedCells, 3);
            const auto v = H::GetValidCoordinates(w, H::GetAllLines(n, length, length, true), placedCells, 3);
            if (h.empty() && v.empty()) continue;
            std::vector<WC> f, r;
            for (const auto& c : h) {
                if (H::fitCheck(w, c, placedCells, false, 2)) f.push_back(c);
                if (H::fitCheck(w, c, placedCells, true, 2)) f.push_back(c);
            }
            for (const auto& c : v)
                if (H::fitCheck(w, c, placedCells, false, 2)) f.push_back(c);
            for (const auto& c : v)
                if (H::fitCheck(w, c, placedCells, true, 2)) r.push_back(c);
            bool reversed = false;
            const auto* list = choose(f, r, 0.7, reversed);
            if (!list) continue;
            H::PlaceWord(draw(*list), reversed, w, *tempBoard, placedCells, placedWordCoordinates, placedWords);
        }
        if (placedWords.size() >= straight.size() + words.size()) break;
        if (++attempt == 201) break;
    }
    // Both steps draw from the generator, so filling must stay before shuffling to give the same
    // result for a seed.
    if (!H::FillBlanks(config, random, *tempBoard)) return nullptr;
    H::ShufflePlacements(random, *tempBoard);
    return tempBoard;
}

}  // namespace lexigrid::reference
