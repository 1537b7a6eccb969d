/*
 * Applies the rules of one level: it reads the letters under a selection, judges them against the
 * listed words, records finds, runs the clock and copies its state to and from a save record. A
 * selection goes through LettersOf into Judge, which changes nothing; the caller then hands the
 * accepted word to AddFoundWord and asks IsComplete. FoundWords and ActiveSeqIndex are shared by
 * judging, hints and the sequence, so a change to the first must be followed by SkipFoundWords in
 * a sequential level.
 */
#include "play/Level.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lexigrid {

bool FoundWordSet::Add(const std::u16string& word) {
    if (Contains(word)) return false;
    words_.push_back(word);
    return true;
}

bool FoundWordSet::Contains(const std::u16string& word) const {
    return std::find(words_.begin(), words_.end(), word) != words_.end();
}

// Rounds up, so 0.2 seconds left still shows as 1 and the display reaches 0 only when no time is
// left.
int32_t Level::TimeLeftInSeconds() const { return static_cast<int32_t>(std::ceil(TimeLeft)); }

std::u16string Level::LettersOf(Position start, Position end) const {
    std::u16string letters;
    if (!ActiveBoard) return letters;
    // The sign of each difference gives the step: from (2,5) to (5,2), dr is 1, dc is -1 and n is
    // 4.
    int dr = (end.row > start.row) - (end.row < start.row), dc = (end.col > start.col) - (end.col < start.col);
    // The longer span plus the starting cell. The walk ends on `end` only along a row, a column or
    // a true diagonal.
    int n = std::max(std::abs(end.row - start.row), std::abs(end.col - start.col)) + 1;
    for (int k = 0; k < n; ++k) {
        int r = start.row + k * dr, c = start.col + k * dc;
        if (!ActiveBoard->Contains(r, c)) break;
        letters += ActiveBoard->At(r, c);
    }
    return letters;
}

std::optional<std::u16string> Level::Judge(Position start, Position end) const {
    if (!ActiveBoard) return std::nullopt;
    const std::u16string forward = LettersOf(start, end);
    const std::u16string backward(forward.rbegin(), forward.rend());
    auto matches = [&](const std::u16string& word) {
        return (word == forward && !FoundWords.Contains(forward)) ||
               (word == backward && !FoundWords.Contains(backward));
    };
    const auto& words = ActiveBoard->usedWords;
    if (!IsSequentialMode()) {
        for (const auto& word : words)
            if (matches(word)) return word;
        return std::nullopt;
    }
    // An index equal to the list's size is normal: SkipFoundWords leaves it there once no word
    // remains.
    if (ActiveSeqIndex < 0 || ActiveSeqIndex >= static_cast<int32_t>(words.size())) return std::nullopt;
    const std::u16string& word = words[static_cast<size_t>(ActiveSeqIndex)];
    if (!matches(word)) return std::nullopt;
    return word;
}

void Level::AddFoundWord(const std::u16string& word) {
    FoundWords.Add(word);
    // Must follow the Add, since the skip looks the current word up in FoundWords.
    if (IsSequentialMode()) SkipFoundWords();
}

void Level::AddFoundBonus() {
    if (IsTimedMode() && ActiveDifficulty) TimeLeft += ActiveDifficulty->timedModeFoundBouns;
}

bool Level::IsComplete() const {
    if (!ActiveBoard) return false;
    const auto& used = ActiveBoard->usedWords;
    // Only the counts are compared, so this relies on FoundWords holding listed words: CAT, CAT,
    // DOG needs two finds.
    return FoundWords.size() >= std::set<std::u16string>(used.begin(), used.end()).size();
}

void Level::SkipFoundWords() {
    if (!ActiveBoard) return;
    const auto& words = ActiveBoard->usedWords;
    // A restored index can lie outside the list, so it is clamped before it is used as a
    // subscript.
    ActiveSeqIndex = std::clamp(ActiveSeqIndex, 0, static_cast<int32_t>(words.size()));
    while (ActiveSeqIndex < static_cast<int32_t>(words.size()) &&
           FoundWords.Contains(words[static_cast<size_t>(ActiveSeqIndex)]))
        ++ActiveSeqIndex;
}

std::u16string Level::CurrentSequentialWord() const {
    if (!ActiveBoard || ActiveSeqIndex < 0 || ActiveSeqIndex >= static_cast<int32_t>(ActiveBoard->usedWords.size()))
        return {};
    return ActiveBoard->usedWords[static_cast<size_t>(ActiveSeqIndex)];
}

bool Level::CountDown(double seconds) {
    if (!IsTimedMode() || ActiveBoardState != BoardState::BoardActive) return false;
    TimeLeft -= static_cast<float>(seconds);
    // Stays true on later calls until the caller changes the board state.
    return TimeLeft <= 0;
}

std::optional<size_t> Level::HintPlacementIndex() const {
    if (!ActiveBoard) return std::nullopt;
    const auto& placements = ActiveBoard->wordPlacements;
    auto firstOf = [&](auto&& wanted) -> std::optional<size_t> {
        for (size_t i = 0; i < placements.size(); ++i)
            if (placements[i] && wanted(placements[i]->word)) return i;
        return std::nullopt;
    };
    if (IsTimedMode()) {
        const std::u16string current = CurrentSequentialWord();
        // An empty word means that the sequence is over or that there is no board.
        if (current.empty() || FoundWords.Contains(current)) return std::nullopt;
        return firstOf([&](const std::u16string& w) { return w == current; });
    }
    return firstOf([&](const std::u16string& w) { return !FoundWords.Contains(w); });
}

void Level::Begin(std::shared_ptr<ModeInfo> mode, std::optional<DifficultyInfo> difficulty, int32_t modeIndex,
                  int32_t difficultyIndex) {
    // FoundWords and TimeLeft are left alone here; BeginLevel clears the first beforehand and sets
    // a timed clock afterwards.
    ActiveMode = std::move(mode);
    ActiveDifficulty = std::move(difficulty);
    ActiveModeIndex = modeIndex;
    ActiveDifficultyIndex = difficultyIndex;
    ActiveBoard.reset();
    ActiveSeqIndex = 0;
    winCounted = false;
}

void Level::Restart() {
    FoundWords.Clear();
    ActiveSeqIndex = 0;
    winCounted = false;
}

LevelSave Level::ToSave(const Selection& selection) const {
    LevelSave s;
    // An unset selection is written as 0, but an unset active row as -1, which Parse reads back as
    // absent.
    s.selectedModeIndex = selection.modeSet ? selection.modeIndex : 0;
    s.selectedDifficultyIndex = selection.difficultySet ? selection.difficultyRow : 0;
    s.activeModeIndex = ActiveMode ? ActiveModeIndex : -1;
    s.activeDifficultyIndex = ActiveDifficulty ? ActiveDifficultyIndex : -1;
    s.activeCategoryIndex = ActiveCategory ? 0 : -1;
    s.activeBoardState = static_cast<int32_t>(ActiveBoardState);
    s.activeSeqIndex = ActiveSeqIndex;
    s.timeLeft = TimeLeft;
    s.levelsToStartBeforeAd = LevelsToStartBeforeAd;
    s.foundWords = FoundWords.inOrder();
    s.activeBoard = ActiveBoard;
    return s;
}

void Level::Restore(const LevelSave::Read& save, const Tables& tables, std::optional<int32_t> maxWords) {
    // Indexes are used unchecked, so the save must have been parsed with limits taken from these
    // same tables.
    if (save.activeModeIndex) {
        ActiveMode = tables.modes[static_cast<size_t>(*save.activeModeIndex)];
        ActiveModeIndex = *save.activeModeIndex;
    }
    if (save.activeDifficultyIndex) {
        ActiveDifficulty = tables.difficulties[static_cast<size_t>(*save.activeDifficultyIndex)];
        ActiveDifficultyIndex = *save.activeDifficultyIndex;
    }
    if (save.activeCategoryIndex) ActiveCategory = tables.categories[static_cast<size_t>(*save.activeCategoryIndex)];
    ActiveBoardState = static_cast<BoardState>(save.activeBoardState);
    ActiveSeqIndex = save.activeSeqIndex;
    LevelsToStartBeforeAd = save.levelsToStartBeforeAd;
    // Comes after the difficulty is restored, because a missing time falls back to that row's
    // starting time.
    if (save.timeLeft) TimeLeft = *save.timeLeft;
    else if (ActiveDifficulty) TimeLeft = ActiveDifficulty->timedModeStartTime;
    winCounted = false;
    if (save.boardIsNull || !save.activeBoard) {
        for (const auto& w : save.foundWords) FoundWords.Add(w);
        return;
    }
    // Only words of the saved board count as found, or the level could end before it is played.
    const auto& used = save.activeBoard->usedWords;
    for (const auto& w : save.foundWords)
        if (std::find(used.begin(), used.end(), w) != used.end()) FoundWords.Add(w);
    // The max keeps a negative limit from turning into a huge size_t; it counts as 0 instead.
    if (maxWords && save.boardWordCount > static_cast<size_t>(std::max(*maxWords, 0))) return;
    ActiveBoard = save.activeBoard;
}

void Level::ResumeClock() {
    if (IsTimedMode() && TimeLeft <= 0) TimeLeft = StartTime();
}

}  // namespace lexigrid
