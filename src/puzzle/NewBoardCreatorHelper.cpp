#include "puzzle/NewBoardCreatorHelper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/Debug.h"
#include "puzzle/RandomSource.h"

namespace lexigrid {

namespace {

using Coord = Coordinates::Coord;
using WordCoordinates = Coordinates::WordCoordinates;

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Lines of one direction family. A cell (X, Y) sits on line `line` at bit `bit`; a segment covers
// bits [lo, lo + length) of its line, cell k at bit lo + k.
enum Family : uint8_t { Horizontal = 0, Vertical = 1, DownRight = 2, DownLeft = 3 };

struct Segment {
    WordCoordinates coordinates;
    Family family;
    int32_t line;
    int32_t lo;
    int32_t startCell;  // Y * n + X
    int32_t cellStep;   // from cell k to cell k + 1
};

struct SegmentSet {
    std::vector<Segment> segments;
};

enum class SegmentKind { Diagonal, Horizontal, Vertical };

Segment Describe(const WordCoordinates& c, int32_t n) {
    const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
    Segment s{c, Horizontal, c.startY(), c.startX(), c.startY() * n + c.startX(), dy * n + dx};
    if (dy == 0) return s;
    s.lo = c.startY();
    if (dx == 0) { s.family = Vertical; s.line = c.startX(); }
    else if (dx > 0) { s.family = DownRight; s.line = c.startX() - c.startY() + n - 1; }
    else { s.family = DownLeft; s.line = c.startX() + c.startY(); }
    return s;
}

// Segment lists depend only on the grid side and the length, so jobs share them.
std::shared_ptr<const SegmentSet> Segments(int32_t n, int32_t length, SegmentKind kind) {
    static std::mutex lock;
    static std::map<std::tuple<int32_t, int32_t, SegmentKind>, std::shared_ptr<const SegmentSet>> cache;
    const auto key = std::make_tuple(n, length, kind);
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    auto set = std::make_shared<SegmentSet>();
    const auto list = kind == SegmentKind::Diagonal
                          ? NewBoardCreatorHelper::GetAllDiagonals(n, length, length)
                          : NewBoardCreatorHelper::GetAllLines(n, length, length, kind == SegmentKind::Vertical);
    set->segments.reserve(list.size());
    for (const auto& c : list) set->segments.push_back(Describe(c, n));
    std::lock_guard<std::mutex> guard(lock);
    return cache.emplace(key, std::move(set)).first->second;
}

// One attempt's placed letters, with a bit mask per line so that a segment crossing no placed
// cell (the common case) is recognised with one AND.
class PlacedGrid {
public:
    explicit PlacedGrid(int32_t n)
        : n(n), useMasks(n <= 64), letters(static_cast<size_t>(n) * static_cast<size_t>(n)),
          placed(letters.size(), 0) {
        for (auto& family : masks) family.assign(static_cast<size_t>(2 * n), 0);
    }

    void Clear() {
        std::fill(placed.begin(), placed.end(), 0);
        for (auto& family : masks) std::fill(family.begin(), family.end(), 0);
    }

    void Place(int32_t x, int32_t y, char16_t letter) {
        const auto cell = static_cast<size_t>(y * n + x);
        if (placed[cell]) return;
        placed[cell] = 1;
        letters[cell] = letter;
        if (!useMasks) return;
        masks[Horizontal][static_cast<size_t>(y)] |= 1ULL << x;
        masks[Vertical][static_cast<size_t>(x)] |= 1ULL << y;
        masks[DownRight][static_cast<size_t>(x - y + n - 1)] |= 1ULL << y;
        masks[DownLeft][static_cast<size_t>(x + y)] |= 1ULL << y;
    }

    struct Agreement {
        int32_t overlaps = 0;
        bool forward = true;   // every placed cell k holds letter k
        bool reversed = true;  // every placed cell k holds letter length - 1 - k
    };

    Agreement Check(const Segment& s, const std::u16string& word) const {
        Agreement a;
        const auto length = static_cast<int32_t>(word.size());
        auto compare = [&](int32_t k) {
            const char16_t letter = letters[static_cast<size_t>(s.startCell + k * s.cellStep)];
            ++a.overlaps;
            a.forward = a.forward && letter == word[static_cast<size_t>(k)];
            a.reversed = a.reversed && letter == word[static_cast<size_t>(length - 1 - k)];
        };
        if (useMasks) {
            const uint64_t range = (length >= 64 ? ~0ULL : ((1ULL << length) - 1)) << s.lo;
            uint64_t hits = masks[s.family][static_cast<size_t>(s.line)] & range;
            while (hits) {
                compare(std::countr_zero(hits) - s.lo);
                hits &= hits - 1;
            }
        } else {
            for (int32_t k = 0; k < length; ++k) {
                if (placed[static_cast<size_t>(s.startCell + k * s.cellStep)]) compare(k);
            }
        }
        return a;
    }

private:
    int32_t n;
    bool useMasks;
    std::vector<char16_t> letters;
    std::vector<uint8_t> placed;
    std::array<std::vector<uint64_t>, 4> masks;
};

// A uniformly random element of a non-empty list.
const Segment* Draw(const std::vector<const Segment*>& list, Random& random) {
    return list[static_cast<size_t>(random.Next(0, static_cast<int32_t>(list.size())))];
}

class LineScanJob {
public:
    LineScanJob(const BoardConfig& config, bool maximizeCross, Random& random)
        : config(config), maximizeCross(maximizeCross), random(random),
          n(std::max(0, NewBoardCreatorHelper::BoardSize(config))), grid(n) {}

    std::shared_ptr<Board> Run(float straightPortion, const AttemptBudget& budget) {
        std::vector<std::u16string> unplaced;
        auto words = NewBoardCreatorHelper::CleanupList(config, unplaced);
        const auto straight = NewBoardCreatorHelper::ChooseStraightWords(words, straightPortion, random);

        std::map<size_t, std::vector<std::u16string>, std::greater<>> diagonal;  // longest first
        for (const auto& w : words) diagonal[w.size()].push_back(w);
        const size_t total = straight.size() + words.size();

        std::shared_ptr<Board> tempBoard;
        for (int attempt = 1;; ) {
            if (budget.Exhausted(attempt - 1)) break;
            tempBoard = NewBoardCreatorHelper::CopyBoardInfo(config);
            grid.Clear();
            placedWords.clear();
            lastPlaced = nullptr;

            for (const auto& [length, list] : diagonal) {
                const auto segments = Segments(n, static_cast<int32_t>(length), SegmentKind::Diagonal);
                for (const auto& w : list) PlaceDiagonal(*tempBoard, w, *segments);
            }
            for (const auto& w : straight) {
                if (!IsPlaced(w)) PlaceStraight(*tempBoard, w);
            }

            if (placedWords.size() >= total) break;
            if (++attempt == NewBoardCreatorHelper::kMaxAttempts + 1) break;
        }
        if (!NewBoardCreatorHelper::FillBlanks(config, random, *tempBoard)) return nullptr;
        NewBoardCreatorHelper::ShufflePlacements(random, *tempBoard);
        return tempBoard;
    }

private:
    void PlaceDiagonal(Board& board, const std::u16string& w, const SegmentSet& segments) {
        forwards.clear();
        reversed.clear();
        bool anyValid = false;
        for (const auto& s : segments.segments) {
            const auto a = grid.Check(s, w);
            if (!a.forward || a.overlaps > 3) continue;
            anyValid = true;
            if (a.overlaps > 2) continue;
            forwards.push_back(&s);
            if (a.reversed) reversed.push_back(&s);
        }
        if (!anyValid) return;
        bool placeReversely = false;
        const std::vector<const Segment*>* list = Choose(NewBoardCreatorHelper::kDiagonalForwardThreshold, placeReversely);
        if (!list) return;
        const Segment* winner = Draw(*list, random);
        if (maximizeCross && lastPlaced) {
            for (int redraw = 0; redraw < NewBoardCreatorHelper::kPerpendicularRedraws &&
                                 !NewBoardCreatorHelper::IsPerpendicular(winner->coordinates, *lastPlaced);
                 ++redraw) {
                winner = Draw(*list, random);
            }
        }
        Place(board, *winner, placeReversely, w);
    }

    void PlaceStraight(Board& board, const std::u16string& w) {
        const auto length = static_cast<int32_t>(w.size());
        const auto horizontal = Segments(n, length, SegmentKind::Horizontal);
        const auto vertical = Segments(n, length, SegmentKind::Vertical);
        forwards.clear();
        reversed.clear();
        bool anyValid = false;
        for (const auto& s : horizontal->segments) {
            const auto a = grid.Check(s, w);
            if (!a.forward || a.overlaps > 3) continue;
            anyValid = true;
            if (a.overlaps > 2) continue;
            // Rows are always written left to right, so a row that fits both ways counts twice.
            forwards.push_back(&s);
            if (a.reversed) forwards.push_back(&s);
        }
        for (const auto& s : vertical->segments) {
            const auto a = grid.Check(s, w);
            if (!a.forward || a.overlaps > 3) continue;
            anyValid = true;
            if (a.overlaps > 2) continue;
            verticalForwards.push_back(&s);
            if (a.reversed) reversed.push_back(&s);
        }
        forwards.insert(forwards.end(), verticalForwards.begin(), verticalForwards.end());
        verticalForwards.clear();
        if (!anyValid) return;
        bool placeReversely = false;
        const std::vector<const Segment*>* list = Choose(NewBoardCreatorHelper::kStraightForwardThreshold, placeReversely);
        if (!list) return;
        Place(board, *Draw(*list, random), placeReversely, w);
    }

    const std::vector<const Segment*>* Choose(double threshold, bool& placeReversely) {
        if (!forwards.empty() && !reversed.empty()) {
            placeReversely = random.NextDouble() < threshold;
            return placeReversely ? &reversed : &forwards;
        }
        if (!forwards.empty()) return &forwards;
        if (!reversed.empty()) {
            placeReversely = true;
            return &reversed;
        }
        return nullptr;
    }

    void Place(Board& board, const Segment& s, bool placeReversely, const std::u16string& w) {
        const WordCoordinates& c = s.coordinates;
        const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
        const auto length = static_cast<int32_t>(w.size());
        for (int32_t k = 0; k < length; ++k) {
            const char16_t letter = w[static_cast<size_t>(placeReversely ? length - 1 - k : k)];
            const int32_t x = c.startX() + k * dx, y = c.startY() + k * dy;
            board.boardCharacters[static_cast<size_t>(y)][static_cast<size_t>(x)] = letter;
            grid.Place(x, y, letter);
        }
        lastPlaced = &c;
        if (!IsPlaced(w)) placedWords.push_back(&w);
        board.wordPlacements.push_back(std::make_shared<WordPlacement>(w, Position(c.startY(), c.startX()), dy, dx));
        board.usedWords.push_back(w);
    }

    bool IsPlaced(const std::u16string& w) const {
        return std::any_of(placedWords.begin(), placedWords.end(), [&](const std::u16string* p) { return *p == w; });
    }

    const BoardConfig& config;
    bool maximizeCross;
    Random& random;
    int32_t n;
    PlacedGrid grid;
    std::vector<const std::u16string*> placedWords;  // distinct words of this attempt
    const WordCoordinates* lastPlaced = nullptr;
    std::vector<const Segment*> forwards, reversed, verticalForwards;
};

}  // namespace

int32_t NewBoardCreatorHelper::BoardSize(const BoardConfig& boardConfig) {
    // Segments span rowSize cells each way; a grid narrower than it is tall would put them outside.
    return std::min(boardConfig.rowSize, boardConfig.columnSize);
}

int32_t NewBoardCreatorHelper::StraightWordCount(size_t count, float straightPortion) {
    const float product = static_cast<float>(count) * straightPortion;
    // Half to even: 2.5 -> 2, 3.5 -> 4.
    const double floor = std::floor(static_cast<double>(product));
    const double fraction = static_cast<double>(product) - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return std::max<int32_t>(1, static_cast<int32_t>(rounded));
}

std::vector<std::u16string> NewBoardCreatorHelper::ChooseStraightWords(std::vector<std::u16string>& words,
                                                                       float straightPortion, Random& random) {
    if (!(straightPortion > 0.0f) || words.empty()) return {};
    const int32_t k = StraightWordCount(words.size(), straightPortion);
    std::vector<std::u16string> candidates = words;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() < b.size(); });
    candidates.resize(static_cast<size_t>(std::max<int32_t>(static_cast<int32_t>(words.size()) - 2, 1)));
    const auto chosen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(k), candidates.size()));
    // A uniformly random ordered choice: partial Fisher-Yates.
    for (int32_t i = 0; i < chosen; ++i) {
        const int32_t j = random.Next(i, static_cast<int32_t>(candidates.size()));
        std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)]);
    }
    candidates.resize(static_cast<size_t>(chosen));
    for (const auto& w : candidates) words.erase(std::find(words.begin(), words.end(), w));
    return candidates;
}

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

std::vector<std::u16string> NewBoardCreatorHelper::FilterWords(const std::vector<std::u16string>& wordList,
                                                               const std::vector<std::u16string>& filterWords) {
    if (filterWords.empty()) return wordList;
    const std::unordered_set<std::u16string> filter(filterWords.begin(), filterWords.end());
    std::vector<std::u16string> kept;
    for (const auto& w : wordList) {
        if (!filter.count(w)) kept.push_back(w);
    }
    return kept;
}

std::shared_ptr<Board> NewBoardCreatorHelper::CopyBoardInfo(const BoardConfig& boardConfig) {
    auto board = std::make_shared<Board>(boardConfig.rowSize, boardConfig.columnSize);
    board->themeName = boardConfig.themeName;
    return board;
}

bool NewBoardCreatorHelper::CheckCoordinate(const WordCoordinates& c) {
    if (c.startX() == c.endX() || c.startY() == c.endY()) return true;
    return std::abs(c.endX() - c.startX()) == std::abs(c.endY() - c.startY());
}

std::vector<Coord> NewBoardCreatorHelper::GetAllPoints(const WordCoordinates& c) {
    if (!CheckCoordinate(c)) throw std::invalid_argument("Word can't be placed in the coordinates:" + c.ToString());
    const int32_t dx = Sign(c.endX() - c.startX()), dy = Sign(c.endY() - c.startY());
    std::vector<Coord> points{c.start};
    Coord at = c.start;
    for (int steps = 0; !(at == c.end); ++steps) {
        if (steps == 1001) throw std::runtime_error("Are your sure the word coordinates is legit? " + c.ToString());
        at = Coord(at.X + dx, at.Y + dy);
        points.push_back(at);
    }
    return points;
}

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

std::vector<WordCoordinates> NewBoardCreatorHelper::GetValidCoordinates(const std::u16string& word,
                                                                        const std::vector<WordCoordinates>& coordinatesList,
                                                                        const PlacedCells& placedCells, int maxOverlap) {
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
            if (it->second != word[k]) { agrees = false; break; }
        }
        if (agrees && overlaps <= maxOverlap && seen.insert(c).second) valid.push_back(c);
    }
    return valid;
}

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
    const int64_t dot = static_cast<int64_t>(a.endX() - a.startX()) * (b.endX() - b.startX()) +
                        static_cast<int64_t>(a.endY() - a.startY()) * (b.endY() - b.startY());
    return dot == 0;
}

void NewBoardCreatorHelper::PlaceWord(const WordCoordinates& winner, bool placeReversely, const std::u16string& w,
                                      Board& tempBoard, PlacedCells& placedCoordinates,
                                      std::vector<WordCoordinates>& placedWordCoordinates,
                                      std::unordered_set<std::u16string>& placedWords) {
    const auto points = GetAllPoints(winner);
    for (size_t k = 0; k < w.size(); ++k) {
        const char16_t letter = w[placeReversely ? w.size() - 1 - k : k];
        tempBoard.boardCharacters[static_cast<size_t>(points[k].Y)][static_cast<size_t>(points[k].X)] = letter;
        placedCoordinates.emplace(points[k], letter);
    }
    UpdateStateAndBoard(placedWordCoordinates, winner, placedWords, w, tempBoard);
}

void NewBoardCreatorHelper::UpdateStateAndBoard(std::vector<WordCoordinates>& placedWordCoordinates,
                                                const WordCoordinates& winner,
                                                std::unordered_set<std::u16string>& placedWords, const std::u16string& w,
                                                Board& tempBoard) {
    placedWordCoordinates.push_back(winner);
    placedWords.insert(w);
    tempBoard.wordPlacements.push_back(std::make_shared<WordPlacement>(
        w, Position(winner.startY(), winner.startX()), Sign(winner.endY() - winner.startY()),
        Sign(winner.endX() - winner.startX())));
    tempBoard.usedWords.push_back(w);
}

bool NewBoardCreatorHelper::FillBlanks(const BoardConfig& boardConfig, Random& random, Board& board) {
    const std::u16string& letters = boardConfig.randomCharacters;
    for (auto& row : board.boardCharacters) {
        for (auto& cell : row) {
            if (cell != BlankChar) continue;
            if (letters.empty()) {
                engine::Debug::LogError("[NewBoardCreatorHelper] The randomCharacters list is empty, so the blank cells "
                                        "cannot be filled.");
                return false;
            }
            cell = letters[static_cast<size_t>(random.Next(0, static_cast<int32_t>(letters.size())))];
        }
    }
    return true;
}

void NewBoardCreatorHelper::ShufflePlacements(Random& random, Board& board) {
    auto& placements = board.wordPlacements;
    for (size_t i = placements.size(); i > 1; --i) {
        const auto j = static_cast<size_t>(random.Next(0, static_cast<int32_t>(i)));
        std::swap(placements[i - 1], placements[j]);
    }
}

std::shared_ptr<Board> NewBoardCreatorHelper::GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                            float straightPortion, Random& random,
                                                            const AttemptBudget& budget) {
    return LineScanJob(boardConfig, maximizeCross, random).Run(straightPortion, budget);
}

std::shared_ptr<Board> NewBoardCreatorHelper::GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                            float straightPortion) {
    const AttemptBudget budget(boardConfig.algoTimeoutInMilliseconds);
    Random random = RandomSource::Create(RandomSource::MillisecondSeed());
    return GenerateBoard(boardConfig, maximizeCross, straightPortion, random, budget);
}

}  // namespace lexigrid
