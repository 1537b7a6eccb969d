#include "puzzle/BoardCreator.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "engine/base/Debug.h"
#include "puzzle/AsyncTask.h"
#include "puzzle/RandomSource.h"
#include "puzzle/SpanFits.h"
#include "puzzle/StartCells.h"

namespace lexigrid {

namespace {

// For each bit set over kGridDirections, its members in order.
struct DirectionSet {
    std::array<uint8_t, 8> directions;
    int32_t count;
};
constexpr std::array<DirectionSet, 256> MakeDirectionSets() {
    std::array<DirectionSet, 256> sets{};
    for (uint32_t mask = 0; mask < 256; ++mask) {
        for (uint8_t d = 0; d < 8; ++d)
            if (mask & (1u << d)) sets[mask].directions[static_cast<size_t>(sets[mask].count++)] = d;
    }
    return sets;
}
constexpr auto kDirectionSets = MakeDirectionSets();

// Which cells are taken, as bit masks along every row, column and diagonal, so that checking a
// span touches only its taken cells (an empty span, common on a young board, costs one AND): for
// grids larger than SpanFits holds (Reset's `wanted`). Without masks (not wanted, or a grid wider or
// taller than 64 cells) spans are walked cell by cell.
class OccupiedLines {
public:
    void Reset(const Board& board, bool wanted) {
        rows = board.rowSize;
        cols = board.columnSize;
        useMasks = wanted && rows > 0 && cols > 0 && rows <= 64 && cols <= 64;
        if (!useMasks) return;
        stride = static_cast<size_t>(rows + cols);
        for (size_t d = 0; d < 8; ++d) {
            const auto& way = kWays[d];
            const auto& f = kFamilies[way.family];
            spans[d] = {f.lineRow,
                        f.lineCol,
                        static_cast<int32_t>(way.family * stride) + f.lineCols * (cols - 1),
                        kGridDirections[d].row * cols + kGridDirections[d].col,
                        way.step,
                        f.alongCol};
        }
        masks.assign(4 * stride, 0);
        letters.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), BlankChar);
        for (int32_t r = 0; r < rows; ++r) {
            const auto& row = board.boardCharacters[static_cast<size_t>(r)];
            for (int32_t c = 0; c < cols; ++c)
                if (row[static_cast<size_t>(c)] != BlankChar) Set(r, c, row[static_cast<size_t>(c)]);
        }
    }

    // A letter written (blank: the cell freed again).
    void Set(int32_t r, int32_t c, char16_t letter) {
        if (!useMasks) return;
        letters[static_cast<size_t>(r * cols + c)] = letter;
        const bool taken = letter != BlankChar;
        for (size_t family = 0; family < 4; ++family) {
            const auto& f = kFamilies[family];
            uint64_t& mask =
                masks[family * stride + static_cast<size_t>(f.lineRow * r + f.lineCol * c + f.lineCols * (cols - 1))];
            const uint64_t bit = 1ULL << (f.alongCol ? c : r);
            mask = taken ? (mask | bit) : (mask & ~bit);
        }
    }

    // The span of `word` from `start` (inside the grid) in direction kGridDirections[d] has a blank
    // cell and no taken cell with another letter; `overlap` counts its taken cells.
    bool Fits(const Board& board, const std::u16string& word, Position start, int32_t d, int32_t& overlap) const {
        const auto length = static_cast<int32_t>(word.size());
        const GridDirection direction = kGridDirections[static_cast<size_t>(d)];
        overlap = 0;
        if (!useMasks) {
            bool hasBlank = false;
            for (int32_t k = 0; k < length; ++k) {
                const char16_t cell = board.At(start.row + k * direction.row, start.col + k * direction.col);
                if (cell == BlankChar) hasBlank = true;
                else if (cell == word[static_cast<size_t>(k)]) ++overlap;
                else return false;
            }
            return hasBlank;
        }
        const Span& span = spans[static_cast<size_t>(d)];
        const int32_t first = span.alongCol ? start.col : start.row;
        const int32_t low = span.step > 0 ? first : first - length + 1;
        const uint64_t range = (length >= 64 ? ~0ULL : ((1ULL << length) - 1)) << low;
        uint64_t taken =
            masks[static_cast<size_t>(span.base + span.lineRow * start.row + span.lineCol * start.col)] & range;
        if (!taken) return true;
        const int32_t origin = start.row * cols + start.col;
        for (; taken; taken &= taken - 1) {
            const int32_t k = (std::countr_zero(taken) - first) * span.step;
            if (letters[static_cast<size_t>(origin + k * span.cellStep)] != word[static_cast<size_t>(k)]) return false;
            ++overlap;
        }
        return overlap < length;
    }

private:
    // Line families: rows (bits along columns), columns, down-right and down-left diagonals (bits
    // along rows). A cell's line is lineRow * r + lineCol * c + lineCols * (cols - 1).
    struct Family {
        int32_t lineRow, lineCol, lineCols;
        bool alongCol;
    };
    static constexpr Family kFamilies[4] = {{1, 0, 0, true}, {0, 1, 0, false}, {1, -1, 1, false}, {1, 1, 0, false}};
    // Family of each of kGridDirections and its step along the family's bits.
    struct Way {
        size_t family;
        int32_t step;
    };
    static constexpr Way kWays[8] = {{2, -1}, {1, -1}, {3, -1}, {0, 1}, {2, 1}, {1, 1}, {3, 1}, {0, -1}};

    // Per direction, for this grid: a span's line is base + lineRow * r + lineCol * c, its cells
    // cellStep apart in the letters, its bits counted along columns (alongCol) or rows in `step`s.
    struct Span {
        int32_t lineRow, lineCol, base, cellStep, step;
        bool alongCol;
    };
    std::array<Span, 8> spans{};

    int32_t rows = 0, cols = 0;
    bool useMasks = false;
    size_t stride = 0;
    std::vector<uint64_t> masks;    // family * stride + line
    std::vector<char16_t> letters;  // row-major
};

// A blank cell of a span being written, and its place in the word.
struct NewCell {
    int32_t row, col, k;
};

// The views of the grid a job keeps up to date, kept per thread from board to board so that a
// board does not allocate them anew (and what depends only on the grid's shape is kept too).
struct JobScratch {
    StartCells starts;
    std::vector<NewCell> written;  // room for the longest span so far
    OccupiedLines lines;
    SpanFits fits;
    bool inUse = false;
};

// Lends the thread's scratch, or a fresh one if a job on this thread already holds it.
class ScratchLoan {
public:
    ScratchLoan() {
        thread_local JobScratch kept;
        if (kept.inUse) {
            own = std::make_unique<JobScratch>();
            scratch = own.get();
        } else {
            scratch = &kept;
        }
        scratch->inUse = true;
    }
    ~ScratchLoan() { scratch->inUse = false; }
    ScratchLoan(const ScratchLoan&) = delete;
    ScratchLoan& operator=(const ScratchLoan&) = delete;
    JobScratch& operator*() const { return *scratch; }

private:
    std::unique_ptr<JobScratch> own;
    JobScratch* scratch = nullptr;
};

}  // namespace

// One job's state: the config, its generator, the filter index and the grid's views.
struct BoardCreator::Job {
    const BoardConfig& config;
    Random& random;
    std::shared_ptr<const FilterWordIndex> owned;  // when the job looked the index up itself
    const FilterWordIndex* filter;
    ScratchLoan loan;
    StartCells& starts = (*loan).starts;
    std::vector<NewCell>& written = (*loan).written;
    OccupiedLines& lines = (*loan).lines;
    SpanFits& fits = (*loan).fits;
    FilterWordIndex::Grid symbols;
    bool grownFromBlank = false;  // the board started blank and every letter went through PlaceWord
    // The generator before a start's direction draws: kept here, in memory, so that the draws'
    // own copy keeps its registers.
    Random startDraws{0};
    std::shared_ptr<WordPlacement[]> placements;  // for the board being made
    size_t placementCount = 0, placementsUsed = 0;

    Job(const BoardConfig& config, Random& random, const FilterWordIndex* index = nullptr)
        : config(config),
          random(random),
          owned(index ? nullptr : FilterWordIndex::For(config.filterWords)),
          filter(index ? index : owned.get()) {}

    bool CheckForFilterWord(int32_t row, int32_t col) const {
        return !filter->empty() && filter->PassesThrough(symbols, row, col);
    }

    // Letters go through here so that the filter's view of the grid stays current (Fill's letters
    // only need that one: nothing is placed after them).
    void Write(Board& board, int32_t row, int32_t col, char16_t letter) {
        board.boardCharacters[static_cast<size_t>(row)][static_cast<size_t>(col)] = letter;
        if (!filter->empty()) symbols.Set(row, col, letter);
    }

    // A word's letter written (BlankChar: taken back), and every view of the grid told.
    void Place(Board& board, int32_t row, int32_t col, char16_t letter) {
        Write(board, row, col, letter);
        lines.Set(row, col, letter);
        fits.Set(row, col, letter);
        starts.Set(row, col, letter);
    }

    // `allBlank`: the board is known to be blank (a fresh attempt's), and its letters need no reading.
    void Reset(const Board& board, bool allBlank = false) {
        // The line masks serve only grids the bit boards cannot hold.
        lines.Reset(board, !fits.Reset(board, config.words, allBlank));
        starts.Reset(board, allBlank);
        if (!filter->empty()) symbols = FilterWordIndex::Grid(*filter, board);
    }

    bool PlaceWord(Board& board, const std::u16string& word, Position start, std::array<int32_t, 2> direction) {
        const auto length = static_cast<int32_t>(word.size());
        // Which of the span's cells are blank is too random a pattern to branch on: every cell is
        // put down in the list and kept there only when blank.
        if (written.size() < static_cast<size_t>(length)) written.resize(static_cast<size_t>(length));
        size_t fresh = 0;
        for (int32_t k = 0; k < length; ++k) {
            const int32_t r = start.row + k * direction[0], c = start.col + k * direction[1];
            written[fresh] = {r, c, k};
            fresh += board.At(r, c) == BlankChar;
        }
        for (size_t i = 0; i < fresh; ++i)
            Place(board, written[i].row, written[i].col, word[static_cast<size_t>(written[i].k)]);
        if (!filter->empty()) {
            // On a board grown from blank by these checks no filter word stands yet, and one that
            // appears now must run through a newly written cell; the shared cells need no check.
            const bool newCellsOnly = grownFromBlank && filter->BlanksBreakWords();
            const size_t checks = newCellsOnly ? fresh : static_cast<size_t>(length);
            for (size_t i = 0; i < checks; ++i) {
                const int32_t r = newCellsOnly ? written[i].row : start.row + static_cast<int32_t>(i) * direction[0];
                const int32_t c = newCellsOnly ? written[i].col : start.col + static_cast<int32_t>(i) * direction[1];
                if (CheckForFilterWord(r, c)) {
                    for (size_t j = 0; j < fresh; ++j) Place(board, written[j].row, written[j].col, BlankChar);
                    return false;
                }
            }
        }
        board.wordPlacements.push_back(NewPlacement(word, start, direction));
        board.usedWords.push_back(word);
        return true;
    }

    // A board's placements come from one block made with it (they share its lifetime: a board
    // and its copies hold them), rather than an allocation each.
    std::shared_ptr<WordPlacement> NewPlacement(const std::u16string& word, Position start,
                                                std::array<int32_t, 2> direction) {
        if (placementsUsed >= placementCount)
            return std::make_shared<WordPlacement>(word, start, direction[0], direction[1]);
        WordPlacement& placement = placements[placementsUsed++];
        placement = WordPlacement(word, start, direction[0], direction[1]);
        return {placements, &placement};
    }

    bool PlaceWordOnBoard(Board& board, const std::u16string& word) {
        const auto length = static_cast<int32_t>(word.size());
        if (fits.AllBlank()) {
            // Nothing to prepare: the start cells' own directions are the fitting ones.
            starts.Collect(fits.Blanks().data(), length);
            return DrawSpans(
                board, word, [](int32_t) { return 0xffu; },
                [](int32_t, int32_t, int32_t& overlap) {
                    overlap = 0;
                    return true;
                });
        }
        if (fits.Prepare(word)) {
            starts.Collect(fits.FirstOpen(), length);
            return DrawSpans(
                board, word, [this](int32_t cell) { return fits.FittingDirections(cell); },
                [this, length](int32_t cell, int32_t way, int32_t& overlap) {
                    overlap = fits.Overlap(cell, way, length);
                    return overlap < length;
                });
        }
        starts.Collect(word[0], length);
        return DrawSpans(
            board, word, [](int32_t) { return 0xffu; },
            [&](int32_t cell, int32_t way, int32_t& overlap) {
                return lines.Fits(board, word, starts.At(cell), way, overlap);
            });
    }

    // The draws over the collected start cells and their directions; `mayFit(cell)` gives the
    // directions (a bit each) worth testing from a cell, and `fitsAt(cell, way, overlap)` says
    // whether the word can be written there and how many of the span's cells it shares.
    template <class MayFit, class FitsAt>
    bool DrawSpans(Board& board, const std::u16string& word, MayFit mayFit, FitsAt fitsAt) {
        // The draws are made on a local copy, which the compiler can keep in registers.
        Random draws = random;
        int32_t bestCell = -1, bestWay = 0, bestOverlap = -1;
        int remaining = kPlacementCandidates;

        StartCells::Pool pool = starts.Draw();
        while (pool.Count() != 0) {
            // Order among the remaining cells does not matter: each draw is uniform over them.
            const auto pick = static_cast<size_t>(draws.Next(0, static_cast<int32_t>(pool.Count())));
            const StartCells::Start start = pool.Take(pick);

            // Directions that would leave the grid are skipped without effect, so only the others
            // are drawn: their order is as uniformly random as in a draw over all eight.
            const auto& set = kDirectionSets[start.directions];
            std::array<uint8_t, 8> directions = set.directions;
            // All of the start's draws first, keeping those worth testing in order with the draw
            // each came from: no branch on what a draw hits.
            const uint32_t open = mayFit(start.cell) & start.directions;
            startDraws = draws;
            std::array<uint8_t, 8> ways, lefts;
            int32_t hits = 0;
            for (int32_t left = set.count; left > 0; --left) {
                const auto d = static_cast<size_t>(draws.Next(0, left));
                const uint8_t way = directions[d];
                directions[d] = directions[static_cast<size_t>(left - 1)];
                ways[static_cast<size_t>(hits)] = way;
                lefts[static_cast<size_t>(hits)] = static_cast<uint8_t>(left);
                hits += static_cast<int32_t>((open >> way) & 1);
            }
            // As many as are open, each drawn once: known before the draws are.
            const int32_t tests = kDirectionSets[open].count;
            for (int32_t i = 0; i < tests; ++i) {
                const int32_t way = ways[static_cast<size_t>(i)];
                int32_t overlap = 0;
                if (!fitsAt(start.cell, way, overlap)) continue;
                --remaining;
                if (overlap > bestOverlap) {
                    bestCell = start.cell;
                    bestWay = way;
                    bestOverlap = overlap;
                }
                if (remaining == 0) {
                    const GridDirection step = kGridDirections[static_cast<size_t>(bestWay)];
                    if (PlaceWord(board, word, starts.At(bestCell), {step.row, step.col})) {
                        // The draws past this span's are not to be made: the generator is left as
                        // it stood after it.
                        random = startDraws;
                        for (int32_t left = set.count; left >= lefts[static_cast<size_t>(i)]; --left)
                            random.Next(0, left);
                        return true;
                    }
                    // The refused span stays the best until a later one overlaps at least once.
                    bestOverlap = 0;
                    remaining = kPlacementCandidates;
                }
            }
        }
        random = draws;
        return false;
    }

    void PlaceWordsOnBoard(Board& board, bool blankBoard) {
        Reset(board, blankBoard);
        grownFromBlank = blankBoard;
        placementCount = config.words.size();
        placementsUsed = 0;
        placements = std::shared_ptr<WordPlacement[]>(new WordPlacement[placementCount]());
        for (const auto& word : config.words) {
            if (word.empty()) {
                engine::Debug::LogWarning("[Lexigrid] One of the words what an empty string.");
                continue;
            }
            PlaceWordOnBoard(board, word);
        }
    }

    // Every blank cell gets a letter that completes no filter word; false when none is left.
    bool Fill(Board& board) {
        Random draws = random;  // a local copy, as in DrawSpans
        const bool filled = FillBlanks(board, draws);
        random = draws;
        return filled;
    }

    // Blank cells in row-major order; on grids the bit boards hold, read from them a row at a time
    // (which cells are blank is too random a pattern to branch on cell by cell).
    bool FillBlanks(Board& board, Random& draws) {
        std::u16string candidates;
        const bool fromBits = fits.Usable() && board.columnSize <= 64;
        const SpanFits::Bits blanks = fromBits ? fits.Blanks() : SpanFits::Bits{};
        for (int32_t r = 0; r < board.rowSize; ++r) {
            if (fromBits) {
                for (uint64_t open = fits.Row(blanks, r); open; open &= open - 1)
                    if (!FillCell(board, r, std::countr_zero(open), draws, candidates)) return false;
                continue;
            }
            for (int32_t c = 0; c < board.columnSize; ++c)
                if (board.At(r, c) == BlankChar && !FillCell(board, r, c, draws, candidates)) return false;
        }
        return true;
    }

    bool FillCell(Board& board, int32_t r, int32_t c, Random& draws, std::u16string& candidates) {
        const std::u16string& alphabet = config.randomCharacters;
        // The working copy of the alphabet is only made once a letter has been refused.
        bool copied = false;
        for (;;) {
            const std::u16string& pool = copied ? candidates : alphabet;
            if (pool.empty()) {
                engine::Debug::LogError(
                    "[Lexigrid] A random character could not be placed because all letters in the "
                    "randomCharacters list create a word in filterWords.");
                return false;
            }
            const auto pick = static_cast<size_t>(draws.Next(0, static_cast<int32_t>(pool.size())));
            Write(board, r, c, pool[pick]);
            if (!CheckForFilterWord(r, c)) return true;
            if (!copied) {
                candidates = alphabet;
                copied = true;
            }
            candidates.erase(pick, 1);
        }
    }
};

void BoardCreator::CreateBoard(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted) {
    AsyncTask::StartTask<BoardConfig, Board>(
        std::move(boardConfig),
        [](std::shared_ptr<BoardConfig> config) { return config ? GenerateBoard(*config) : nullptr; },
        std::move(onBoardCompleted));
}

int64_t BoardCreator::PlacesOnEmptyGrid(int32_t rows, int32_t cols, size_t length) {
    if (length == 0) return 0;
    const auto reach = static_cast<int64_t>(length) - 1;
    int64_t places = 0;
    for (const GridDirection& d : kGridDirections) {
        const int64_t down = rows - std::abs(d.row) * reach;
        const int64_t across = cols - std::abs(d.col) * reach;
        if (down > 0 && across > 0) places += down * across;
    }
    return places;
}

std::shared_ptr<Board> BoardCreator::GenerateBoard(BoardConfig& boardConfig, Random& random,
                                                   const AttemptBudget& budget) {
    return Generate(boardConfig, random, budget, nullptr);
}

std::shared_ptr<Board> BoardCreator::GenerateBoard(BoardConfig& boardConfig, Random& random,
                                                   const AttemptBudget& budget, const FilterWordIndex& filter) {
    return Generate(boardConfig, random, budget, &filter);
}

std::shared_ptr<Board> BoardCreator::Generate(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget,
                                              const FilterWordIndex* filter) {
    // Longest first; stable, so equal lengths keep their order. An insertion sort: a board has a few
    // dozen words at most, and it needs no buffer.
    auto& words = boardConfig.words;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].size() <= words[i - 1].size()) continue;
        std::u16string word = std::move(words[i]);
        size_t j = i;
        for (; j > 0 && words[j - 1].size() < word.size(); --j) words[j] = std::move(words[j - 1]);
        words[j] = std::move(word);
    }
    Job job(boardConfig, random, filter);
    std::shared_ptr<Board> best, last;
    for (int attempts = 0; !budget.Exhausted(attempts); ++attempts) {
        last = std::make_shared<Board>(boardConfig.rowSize, boardConfig.columnSize);
        last->themeName = boardConfig.themeName;
        last->usedWords.reserve(words.size());
        last->wordPlacements.reserve(words.size());
        job.PlaceWordsOnBoard(*last, true);
        if (!best || last->usedWords.size() > best->usedWords.size()) best = last;
        if (best->usedWords.size() >= boardConfig.words.size()) break;
    }
    if (best != last) job.Reset(*best);  // the filter's view must be of the board being filled
    if (!job.Fill(*best)) return nullptr;
    return best;
}

std::shared_ptr<Board> BoardCreator::GenerateBoard(BoardConfig& boardConfig) {
    Random random = RandomSource::Create(RandomSource::ClockSeed());
    return GenerateBoard(boardConfig, random, AttemptBudget(boardConfig.algoTimeoutInMilliseconds));
}

void BoardCreator::PlaceWordsOnBoard(const BoardConfig& boardConfig, Random& random, Board& board) {
    Job(boardConfig, random).PlaceWordsOnBoard(board, false);
}

bool BoardCreator::PlaceWordOnBoard(const BoardConfig& boardConfig, Random& random, Board& board,
                                    const std::u16string& word) {
    if (word.empty()) return false;
    Job job(boardConfig, random);
    job.Reset(board);
    return job.PlaceWordOnBoard(board, word);
}

std::vector<Position> BoardCreator::GetPossibleBoardIndices(const std::vector<std::vector<char16_t>>& boardCharacters,
                                                            char16_t startingChar) {
    std::vector<Position> result;
    for (size_t r = 0; r < boardCharacters.size(); ++r) {
        const auto& row = boardCharacters[r];
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c] == BlankChar || row[c] == startingChar)
                result.emplace_back(static_cast<int32_t>(r), static_cast<int32_t>(c));
        }
    }
    return result;
}

bool BoardCreator::PlaceWord(const BoardConfig& boardConfig, Board& board, const std::u16string& word,
                             Position startingPosition, std::array<int32_t, 2> direction) {
    Random unused(0);
    Job job(boardConfig, unused);
    job.Reset(board);
    return job.PlaceWord(board, word, startingPosition, direction);
}

bool BoardCreator::CheckForFilterWord(const BoardConfig& boardConfig, const Board& board, Position position) {
    Random unused(0);
    Job job(boardConfig, unused);
    job.Reset(board);
    return job.CheckForFilterWord(position.row, position.col);
}

}  // namespace lexigrid
