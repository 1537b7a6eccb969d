#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "play/BoardState.h"
#include "play/LevelSave.h"
#include "puzzle/Board.h"
#include "puzzle/CategoryInfo.h"
#include "puzzle/DifficultyInfo.h"
#include "puzzle/ModeInfo.h"
#include "puzzle/Position.h"

namespace lexigrid {

// The words found in a level: a set that enumerates in the order of insertion.
class FoundWordSet {
public:
    bool Add(const std::u16string& word);
    bool Contains(const std::u16string& word) const;
    void Clear() { words_.clear(); }
    size_t size() const { return words_.size(); }
    const std::vector<std::u16string>& inOrder() const { return words_; }

private:
    std::vector<std::u16string> words_;
};

// The level in play as one value: the mode and difficulty rows it is played on, its board, the words
// found so far in order, the sequential index, the time left and its state. It owns the rules of play
// and its mapping to the save text; the controller shows it and feeds it the player's selections, so
// every rule here is testable without a scene.
class Level {
public:
    std::shared_ptr<ModeInfo> ActiveMode;
    std::optional<DifficultyInfo> ActiveDifficulty;
    int32_t ActiveModeIndex = 0, ActiveDifficultyIndex = 0;
    std::optional<CategoryInfo> ActiveCategory;
    std::shared_ptr<Board> ActiveBoard;
    BoardState ActiveBoardState = BoardState::None;
    int32_t ActiveSeqIndex = 0;
    FoundWordSet FoundWords;
    float TimeLeft = 0;
    int32_t LevelsToStartBeforeAd = 0;
    // The win of this board has been counted (unlocked level and milestones): once, by the win dialog
    // or, when the game is left before it shows, by the controller.
    bool winCounted = false;

    bool IsTimedMode() const { return ActiveMode && ActiveMode->gameType == GameType::Timed; }
    bool IsSequentialMode() const { return ActiveMode && ActiveMode->isSequential; }
    bool isCurrentLevelDailyChallenge() const { return ActiveMode && ActiveMode->gameType == GameType::DailyChallenge; }
    int32_t TimeLeftInSeconds() const;
    float StartTime() const { return ActiveDifficulty ? ActiveDifficulty->timedModeStartTime : 0.0f; }

    // The letters along a straight selection from `start` to `end`, in that order (cut at the edge).
    std::u16string LettersOf(Position start, Position end) const;
    // The listed word a selection finds, in either reading, or nothing: not yet found, and in a
    // sequential level only the current word. Changes nothing.
    std::optional<std::u16string> Judge(Position start, Position end) const;
    // Records a found word; in a sequential level the index moves on to the next word not found.
    void AddFoundWord(const std::u16string& word);
    // Timed levels: the found-word bonus on the clock.
    void AddFoundBonus();
    // Every distinct listed word found (a board listing a word twice can still be completed).
    bool IsComplete() const;
    // The next word to find in a sequential level: the first at or after the index not found yet.
    void SkipFoundWords();
    // The word the list shows as current in a sequential level; empty when there is none.
    std::u16string CurrentSequentialWord() const;
    // Timed levels on an active board: the clock runs down by `seconds`; true when time is up.
    bool CountDown(double seconds);
    // The placement a hint reveals (its index in wordPlacements), or nothing.
    std::optional<size_t> HintPlacementIndex() const;

    // Starting a fresh board on the given rows (the board itself arrives later).
    void Begin(std::shared_ptr<ModeInfo> mode, std::optional<DifficultyInfo> difficulty, int32_t modeIndex,
               int32_t difficultyIndex);
    // Found words, sequence and the win's count back to the start of the same board.
    void Restart();

    // The save text's record of this level with the player's selected rows.
    struct Selection {
        bool modeSet = false, difficultySet = false;
        int32_t modeIndex = 0, difficultyRow = -1;  // difficultyRow: -1 when the row is not in the table
    };
    LevelSave ToSave(const Selection& selection) const;
    // The rows of the tables a restore resolves indexes with.
    struct Tables {
        const std::vector<std::shared_ptr<ModeInfo>>& modes;
        const std::vector<DifficultyInfo>& difficulties;
        const std::vector<CategoryInfo>& categories;
    };
    // Takes what a read save holds. A restored board's rows become the ones in use, indexes included.
    // `maxWords` (the selected row's) bounds the saved board; a larger one is not taken.
    void Restore(const LevelSave::Read& save, const Tables& tables, std::optional<int32_t> maxWords);
    // A resumed timed level whose clock has nothing left (a save of the normal game) gets its row's full
    // time; a positive time stands as saved.
    void ResumeClock();
};

}  // namespace lexigrid
