#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"
#include "foundation/SingletonComponent.h"
#include "play/BoardState.h"
#include "play/Level.h"
#include "play/LevelSave.h"
#include "puzzle/Board.h"
#include "puzzle/BoardConfig.h"
#include "puzzle/CategoryInfo.h"
#include "puzzle/DifficultyInfo.h"
#include "puzzle/ModeInfo.h"
#include "puzzle/Position.h"
#include "words/GroupedWordLevel.h"
#include "words/LevelBuilder.h"

namespace lexigrid {

class CharacterGrid;
class WordList;
class ThemeController;
class Dialog;
class DailyChallenge;

// The one controller of the puzzle screen: decides which level is played, asks for its board, hands it
// to the grid and the word list, judges every selection, counts found words and moves the level through
// its board states. It owns the level's run-time state that the save file keeps.
class LexigridController : public StandardModule::SingletonComponent<LexigridController> {
public:
    static inline int32_t levelVariant = 2;
    static constexpr int32_t WordLengthChoiceDivider = 3;
    static constexpr const char* KEY_INSTALL_DATE = "installedOn";
    static constexpr const char* KEY_INSTALL_EVENT_SENT = "oneDayEventSent";
    static constexpr const char* KEY_LEVEL_13_EVENT_SENT = "level13EventSent";
    static constexpr const char* KEY_WORD_PREVIEW = "WordPreview";
    static constexpr const char* KEY_DARK_MODE = "DarkMode";
    static constexpr const char* KEY_TIMED_MODE = "TimedMode";
    static constexpr const char* KEY_TIMED_MODE_INTRO_SHOWN = "timed_mode_intro_shown";
    static constexpr const char* KEY_DARK_MODE_INTRO_SHOWN = "dark_mode_intro_shown";

    // Scene references.
    engine::ObjectRef<CharacterGrid> characterGrid;
    engine::ObjectRef<WordList> wordList;
    engine::ObjectRef<engine::Text> themeNameDisplay;
    engine::ObjectRef<ThemeController> ThemeControl;
    // The daily challenge's panel; made on the controller's object when the scene sets none.
    engine::ObjectRef<DailyChallenge> dailyChallenge;
    // The hint button, its divider and its two markings: a free hint, or one paid for with a video.
    engine::ObjectRef<engine::GameObject> HintButton, HintButtonDivider, freeHintButtonPanel,
        rewardedAdHintButtonDivider;
    engine::ObjectRef<engine::Tween> hintAnimate;  // the button's swing while it runs
    // Whether the word content the first level needs has loaded (the scene sets what to wait for).
    std::function<bool()> contentReady;

    std::u16string randomCharacters = u"abcdefghijklmnopqrstuvwxyz";
    std::shared_ptr<ModeInfo> SelectedMode;
    std::optional<DifficultyInfo> SelectedDifficulty;
    int32_t SelectedModeIndex = 0, SelectedDifficultyIndex = 0;
    // The level in play: its rows, board, found words, time and state, with the rules of play.
    Level level;
    double ClueTimer = 0;  // seconds since the player last made progress
    bool ShowWordPreview = true;
    bool DarkMode = false;
    bool isAllDialogsClosed = true;
    bool isCalendarScreenClosed = true;
    double dontCloseAppUntil = 0;
    bool onceCalledRewardAdLoad = false;
    // The game's debug mode: every hint is free while debugFreeHintsEnabled, and the daily challenge's
    // debug behaviour is on.
    bool debugMode = false;
    bool debugFreeHintsEnabled = true;
    // Open today's daily challenge once the first level has started (the command line's --daily).
    static inline bool openDailyChallengeAtStart = false;
    static constexpr double kHintSwingAfterSeconds = 10;

    engine::Event<> OnBoardStateChanged;
    engine::Event<> OnWordFound;

    // The instance without the warning SingletonComponent gives when there is none.
    static LexigridController* Current();

    const std::vector<std::shared_ptr<ModeInfo>>& ModeInfos() const;
    const std::vector<DifficultyInfo>& DifficultyInfos() const;
    const std::vector<std::u16string>& FilterWords() const;

    bool IsTimedMode() const { return level.IsTimedMode(); }
    bool IsSequentialMode() const { return level.IsSequentialMode(); }
    bool isCurrentLevelDailyChallenge() const { return level.isCurrentLevelDailyChallenge(); }
    int32_t TimeLeftInSeconds() const { return level.TimeLeftInSeconds(); }
    static std::filesystem::path SaveFilePath();

    static int RemoteInt(const std::string& name, int defaultValue);
    static bool IsTimedModeEnabled();
    static bool IsDarkModeEnabled();

    // Level start.
    void StartGameFromGameType();
    void StartNewOrSavedLevel(GameType gameType, bool isSequential);
    void StartNewLevel(int32_t levelNumber, GameType gameType, bool isSequential);
    void StartGame(const GroupedWordLevel& group, GameType gameType, bool isSequential);
    void StartCategory(GameType gameType, const CategoryInfo& category, bool isSequential);
    void StartCategory(GameType gameType, int32_t categoryIndex, bool isSequential);
    void StartDailyChallengeLevel(const std::string& dailyChallengeSavedProgressJsonString,
                                  const std::string& dateForTrackingEvent);
    void SwitchGameMode(bool isTimedModeOn);
    void OnWinDialogNextButtonClick();
    void OnLoseDialogNextButtonClick();
    void OnCloseDailyChallenegButtonClick();
    void SetSelectedMode(int32_t modeIndex);
    void SetSelectedDifficulty(int32_t difficultyIndex);
    void SetActiveMode(GameType gameType, const std::optional<CategoryInfo>& category, bool isSequential);
    void CreateBoard(const CategoryInfo& category);

    // Board and words.
    void OnBoardCreated(std::shared_ptr<Board> board);
    void SetActiveBoard(std::shared_ptr<Board> board);
    void SetActiveBoardState(BoardState state);
    std::u16string OnWordHold(Position start, Position end) const;
    std::optional<std::u16string> OnWordSelected(Position start, Position end, engine::Color highlightColour);
    void SetWordFound(const std::u16string& word, engine::Color highlightColour);
    static int SortWordsByLength(const std::u16string& x, const std::u16string& y);
    static int SortWordsAlphabetically(const std::u16string& x, const std::u16string& y);
    // A fresh uniform order (a comparator that answers at random would not give one).
    static void SortWordsRandomly(std::vector<std::u16string>& words);

    // Hints.
    void HintClick();
    void ShowHint();
    int32_t GetIndexForHintWord() const;
    void UpdateHintButtonVisibilityStatus(bool status);
    // For the ad manager's notice that a rewarded video has loaded.
    void OnRewardedVideoLoaded();
    void AnimateHintButton();

    // The calendar screen opened (true) or closed: the timed clock waits while it is open.
    void OnCalendarScreenStatusupdate(bool isOpen);

    // Save and restore.
    void Save();
    void LoadSave();
    void LoadSave(const std::string& dailyChallengeSavedProgressString);
    void LoadSave(const LevelSave::Read& save);
    LevelSave CurrentSave() const;

    void ShowGameFeatureDialog();
    // Counts the won level once (unlocked level and its milestones; not for a daily challenge) and
    // returns the unlocked level.
    int32_t CountWin();
    // Analytics: the one-day event once a day has passed since installation; the view of a level.
    void CheckForLevelUpEvent();
    void SendViewEvent(const std::string& type, const std::string& dateForTrackingEvent);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    engine::Routine StartWhenContentReady();
    engine::Routine HighlightSavedWords();
    void StartBoardRequest(std::shared_ptr<BoardConfig> config);
    void ShowTheme(const std::optional<std::u16string>& theme);
    void ClearLevel();
    void ResumeActiveBoard(GameType gameType, bool isSequential);
    void UpdateCountdown();
    void HandleBackKey();
    void StartRequest(const LevelBuilder::Level& request, GameType gameType, bool isSequential);
    void BeginLevel(GameType gameType, bool isSequential, const std::optional<CategoryInfo>& category,
                    const std::u16string& themeName, std::shared_ptr<BoardConfig> config);
    void CountWinOnLeaving();
    LevelSave::Limits SaveLimits() const;
    void StartDailyChallenge();
    engine::Routine OpenDailyChallengeWhenStarted();
    void CompleteDailyChallenge();
    bool HintButtonWanted() const;

    int32_t selectedDifficultyRow_ = -1;  // where SelectedDifficulty stands in DifficultyInfos
    uint64_t boardRequest_ = 0;           // results of earlier requests are dropped
    int dialogOpenedListener_ = 0, dialogClosedListener_ = 0, calendarListener_ = 0;
    bool subscribed_ = false;
    bool started_ = false;
    bool levelStarted_ = false;  // a level (new or saved) was started: only then is there a level to save
};

}  // namespace lexigrid
