#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "puzzle/AttemptBudget.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/Coordinates.h"
#include "puzzle/Random.h"

namespace lexigrid {

// The line-scan generator: for each word it lists every line segment of exactly the word's
// length that agrees with the letters placed so far and takes one at random. Most words go on
// diagonals (longest first, each preferably crossing the previous one at a right angle), a portion
// of the short ones on rows and columns. Attempts repeat until every word is placed, 200 attempts
// are made or the time budget is spent; the last attempt is kept and its blank cells filled.
class NewBoardCreatorHelper {
public:
    using Coord = Coordinates::Coord;
    using WordCoordinates = Coordinates::WordCoordinates;
    using OnBoardCompleted = std::function<void(std::shared_ptr<Board>)>;
    using PlacedCells = std::unordered_map<Coord, char16_t>;

    static constexpr int kMaxAttempts = 200;
    static constexpr int kPerpendicularRedraws = 52;
    static constexpr double kDiagonalForwardThreshold = 0.8;
    static constexpr double kStraightForwardThreshold = 0.7;

    // Starts the job on a worker thread; onBoardCompleted (if set) runs later on the main thread.
    static void CreateBoard(std::shared_ptr<BoardConfig> boardConfig, bool maximizeCross, float straightPortion,
                            OnBoardCompleted onBoardCompleted);

    // The job on the calling thread. Null only when blank cells remain and there is no fill letter.
    static std::shared_ptr<Board> GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                float straightPortion, Random& random, const AttemptBudget& budget);
    // Seeded from the millisecond of the current time (or the RandomSource override).
    static std::shared_ptr<Board> GenerateBoard(const BoardConfig& boardConfig, bool maximizeCross,
                                                float straightPortion);

    // The grid side the generator works in: it treats the grid as a square.
    static int32_t BoardSize(const BoardConfig& boardConfig);
    // Number of straight words for `count` words: count * portion rounded half to even, at least 1.
    static int32_t StraightWordCount(size_t count, float straightPortion);

    // Takes the straight words out of `words` (at random among all but the two longest) and
    // returns them in the order drawn.
    static std::vector<std::u16string> ChooseStraightWords(std::vector<std::u16string>& words, float straightPortion,
                                                           Random& random);

    static std::vector<std::u16string> CleanupList(const BoardConfig& boardConfig,
                                                   std::vector<std::u16string>& unplacedWords);
    static std::vector<std::u16string> FilterWords(const std::vector<std::u16string>& wordList,
                                                   const std::vector<std::u16string>& filterWords);
    static std::shared_ptr<Board> CopyBoardInfo(const BoardConfig& boardConfig);

    static bool CheckCoordinate(const WordCoordinates& c);
    // Throws std::invalid_argument for a segment that is not straight or diagonal.
    static std::vector<Coord> GetAllPoints(const WordCoordinates& c);
    // maxLen -1 means boardSize.
    static std::vector<WordCoordinates> GetAllLines(int32_t boardSize, int32_t minLen, int32_t maxLen, bool vertical);
    static std::vector<WordCoordinates> GetAllDiagonals(int32_t boardSize, int32_t minLen, int32_t maxLen);

    // The plain agreement tests over a map of placed cells.
    static std::vector<WordCoordinates> GetValidCoordinates(const std::u16string& word,
                                                            const std::vector<WordCoordinates>& coordinatesList,
                                                            const PlacedCells& placedCells, int maxOverlap);
    static bool fitCheck(const std::u16string& word, const WordCoordinates& wordCoordinates,
                         const PlacedCells& placedChars, bool reverse, int maxOverlap);
    static bool IsPerpendicular(const WordCoordinates& coordinates1, const WordCoordinates& coordinates2);
    static void PlaceWord(const WordCoordinates& winner, bool placeReversely, const std::u16string& w, Board& tempBoard,
                          PlacedCells& placedCoordinates, std::vector<WordCoordinates>& placedWordCoordinates,
                          std::unordered_set<std::u16string>& placedWords);
    static void UpdateStateAndBoard(std::vector<WordCoordinates>& placedWordCoordinates, const WordCoordinates& winner,
                                    std::unordered_set<std::u16string>& placedWords, const std::u16string& w,
                                    Board& tempBoard);

    // Blank cells row by row get a letter of randomCharacters; false (logged) when there is none.
    static bool FillBlanks(const BoardConfig& boardConfig, Random& random, Board& board);
    // Random order of the placements, one uniform draw per position.
    static void ShufflePlacements(Random& random, Board& board);
};

}  // namespace lexigrid
