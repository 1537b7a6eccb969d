#include "puzzle/BoardCreator.h"

#include <algorithm>
#include <mutex>

#include "engine/Debug.h"
#include "puzzle/AsyncTask.h"
#include "puzzle/NewBoardCreatorHelper.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {

// One job's state: the config, its generator, the filter index and reusable scratch lists.
struct BoardCreator::Job {
    const BoardConfig& config;
    Random& random;
    std::shared_ptr<const FilterWordIndex> filter;
    struct Start {
        Position cell;
        uint32_t directions;
    };
    std::vector<Start> starts;
    std::vector<uint32_t> columnMasks;
    std::vector<Position> written;

    Job(const BoardConfig& config, Random& random)
        : config(config), random(random), filter(FilterWordIndex::For(config.filterWords)) {}

    bool CheckForFilterWord(const Board& board, int32_t row, int32_t col) const {
        return !filter->empty() && filter->PassesThrough(board, row, col);
    }

    bool PlaceWord(Board& board, const std::u16string& word, Position start, std::array<int32_t, 2> direction) {
        const auto length = static_cast<int32_t>(word.size());
        written.clear();
        for (int32_t k = 0; k < length; ++k) {
            const int32_t r = start.row + k * direction[0], c = start.col + k * direction[1];
            char16_t& cell = board.boardCharacters[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell == BlankChar) {
                cell = word[static_cast<size_t>(k)];
                written.emplace_back(r, c);
            }
        }
        if (!filter->empty()) {
            for (int32_t k = 0; k < length; ++k) {
                if (CheckForFilterWord(board, start.row + k * direction[0], start.col + k * direction[1])) {
                    for (const auto& cell : written) {
                        board.boardCharacters[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.col)] = BlankChar;
                    }
                    return false;
                }
            }
        }
        board.wordPlacements.push_back(std::make_shared<WordPlacement>(word, start, direction[0], direction[1]));
        board.usedWords.push_back(word);
        return true;
    }

    bool PlaceWordOnBoard(Board& board, const std::u16string& word) {
        const auto length = static_cast<int32_t>(word.size());
        CollectStarts(board, word[0], length);
        Position bestStart(-1, -1);
        std::array<int32_t, 2> bestDirection{0, 0};
        int32_t bestOverlap = -1;
        int remaining = kPlacementCandidates;

        while (!starts.empty()) {
            // Order among the remaining cells does not matter: each draw is uniform over them.
            const auto pick = static_cast<size_t>(random.Next(0, static_cast<int32_t>(starts.size())));
            const Start start = starts[pick];
            starts[pick] = starts.back();
            starts.pop_back();

            // Directions that would leave the grid are skipped without effect, so only the others
            // are drawn: their order is as uniformly random as in a draw over all eight.
            std::array<int32_t, 8> directions;
            int32_t left = 0;
            for (int32_t d = 0; d < 8; ++d)
                if (start.directions & (1u << d)) directions[static_cast<size_t>(left++)] = d;
            for (; left > 0; --left) {
                const auto d = static_cast<size_t>(random.Next(0, left));
                const auto direction = kDirections[static_cast<size_t>(directions[d])];
                directions[d] = directions[static_cast<size_t>(left - 1)];

                bool hasBlank = false, rejected = false;
                int32_t overlap = 0;
                for (int32_t k = 0; k < length; ++k) {
                    const char16_t cell = board.boardCharacters[static_cast<size_t>(start.cell.row + k * direction[0])]
                                                               [static_cast<size_t>(start.cell.col + k * direction[1])];
                    if (cell == BlankChar) hasBlank = true;
                    else if (cell == word[static_cast<size_t>(k)]) ++overlap;
                    else { rejected = true; break; }
                }
                if (rejected || !hasBlank) continue;

                --remaining;
                if (overlap > bestOverlap) {
                    bestStart = start.cell;
                    bestDirection = direction;
                    bestOverlap = overlap;
                }
                if (remaining == 0) {
                    if (PlaceWord(board, word, bestStart, bestDirection)) return true;
                    // The refused span stays the best until a later one overlaps at least once.
                    bestOverlap = 0;
                    remaining = kPlacementCandidates;
                }
            }
        }
        return false;
    }

    // Start cells (blank or holding the first letter) from which some direction keeps the whole
    // span inside the grid, with those directions as a bit set over kDirections.
    void CollectStarts(const Board& board, char16_t first, int32_t length) {
        starts.clear();
        const int32_t reach = length - 1;
        // Bit d set when a span in direction d stays inside along that axis.
        auto axisMask = [reach](int32_t at, int32_t size, size_t axis) {
            uint32_t mask = 0;
            for (size_t d = 0; d < 8; ++d) {
                const int32_t end = at + reach * kDirections[d][axis];
                if (end >= 0 && end < size) mask |= 1u << d;
            }
            return mask;
        };
        columnMasks.resize(static_cast<size_t>(std::max(board.columnSize, 0)));
        for (int32_t c = 0; c < board.columnSize; ++c) columnMasks[static_cast<size_t>(c)] = axisMask(c, board.columnSize, 1);
        for (int32_t r = 0; r < board.rowSize; ++r) {
            const uint32_t rowMask = axisMask(r, board.rowSize, 0);
            if (!rowMask) continue;
            const auto& row = board.boardCharacters[static_cast<size_t>(r)];
            for (int32_t c = 0; c < board.columnSize; ++c) {
                const char16_t cell = row[static_cast<size_t>(c)];
                const uint32_t mask = rowMask & columnMasks[static_cast<size_t>(c)];
                if (mask && (cell == BlankChar || cell == first)) starts.push_back({Position(r, c), mask});
            }
        }
    }

    void PlaceWordsOnBoard(Board& board) {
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
        const std::u16string& alphabet = config.randomCharacters;
        std::u16string candidates;
        for (int32_t r = 0; r < board.rowSize; ++r) {
            for (int32_t c = 0; c < board.columnSize; ++c) {
                char16_t& cell = board.boardCharacters[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (cell != BlankChar) continue;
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
                    const auto pick = static_cast<size_t>(random.Next(0, static_cast<int32_t>(pool.size())));
                    cell = pool[pick];
                    if (!CheckForFilterWord(board, r, c)) break;
                    if (!copied) {
                        candidates = alphabet;
                        copied = true;
                    }
                    candidates.erase(pick, 1);
                }
            }
        }
        return true;
    }

};

namespace {

std::mutex& ExperimentLock() {
    static std::mutex lock;
    return lock;
}

BoardCreator::ExperimentValueSource& ExperimentSource() {
    static BoardCreator::ExperimentValueSource source;
    return source;
}

}  // namespace

void BoardCreator::CreateBoardWrapper(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted) {
    switch (WordPlacementAlgo()) {
        case 0: CreateBoard(std::move(boardConfig), std::move(onBoardCompleted)); break;
        case 1: NewBoardCreatorHelper::CreateBoard(std::move(boardConfig), true, 0.25f, std::move(onBoardCompleted)); break;
        default: NewBoardCreatorHelper::CreateBoard(std::move(boardConfig), true, 0.5f, std::move(onBoardCompleted)); break;
    }
}

void BoardCreator::CreateBoard(std::shared_ptr<BoardConfig> boardConfig, OnBoardCompleted onBoardCompleted) {
    AsyncTask::StartTask<BoardConfig, Board>(
        std::move(boardConfig),
        [](std::shared_ptr<BoardConfig> config) { return config ? GenerateBoard(*config) : nullptr; },
        std::move(onBoardCompleted));
}

void BoardCreator::SetExperimentValueSource(ExperimentValueSource source) {
    std::lock_guard<std::mutex> guard(ExperimentLock());
    ExperimentSource() = std::move(source);
}

int BoardCreator::WordPlacementAlgo() {
    ExperimentValueSource source;
    {
        std::lock_guard<std::mutex> guard(ExperimentLock());
        source = ExperimentSource();
    }
    return source ? source("wordPlacementAlgo") : 0;
}

std::shared_ptr<Board> BoardCreator::GenerateBoard(BoardConfig& boardConfig, Random& random, const AttemptBudget& budget) {
    std::stable_sort(boardConfig.words.begin(), boardConfig.words.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
    Job job(boardConfig, random);
    std::shared_ptr<Board> best;
    for (int attempts = 0; !budget.Exhausted(attempts); ++attempts) {
        auto board = std::make_shared<Board>(boardConfig.rowSize, boardConfig.columnSize);
        board->themeName = boardConfig.themeName;
        job.PlaceWordsOnBoard(*board);
        if (!best || board->usedWords.size() > best->usedWords.size()) best = board;
        if (best->usedWords.size() >= boardConfig.words.size()) break;
    }
    if (!job.Fill(*best)) return nullptr;
    return best;
}

std::shared_ptr<Board> BoardCreator::GenerateBoard(BoardConfig& boardConfig) {
    Random random = RandomSource::Create(RandomSource::ClockSeed());
    return GenerateBoard(boardConfig, random, AttemptBudget(boardConfig.algoTimeoutInMilliseconds));
}

void BoardCreator::PlaceWordsOnBoard(const BoardConfig& boardConfig, Random& random, Board& board) {
    Job(boardConfig, random).PlaceWordsOnBoard(board);
}

bool BoardCreator::PlaceWordOnBoard(const BoardConfig& boardConfig, Random& random, Board& board, const std::u16string& word) {
    return !word.empty() && Job(boardConfig, random).PlaceWordOnBoard(board, word);
}

std::vector<Position> BoardCreator::GetPossibleBoardIndices(const std::vector<std::vector<char16_t>>& boardCharacters,
                                                            char16_t startingChar) {
    std::vector<Position> result;
    for (size_t r = 0; r < boardCharacters.size(); ++r) {
        const auto& row = boardCharacters[r];
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c] == BlankChar || row[c] == startingChar) result.emplace_back(static_cast<int32_t>(r), static_cast<int32_t>(c));
        }
    }
    return result;
}

bool BoardCreator::PlaceWord(const BoardConfig& boardConfig, Board& board, const std::u16string& word,
                             Position startingPosition, std::array<int32_t, 2> direction) {
    Random unused(0);
    return Job(boardConfig, unused).PlaceWord(board, word, startingPosition, direction);
}

bool BoardCreator::CheckForFilterWord(const BoardConfig& boardConfig, const Board& board, Position position) {
    Random unused(0);
    return Job(boardConfig, unused).CheckForFilterWord(board, position.row, position.col);
}

}  // namespace lexigrid
