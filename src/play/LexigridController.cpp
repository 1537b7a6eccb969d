/*
 * Runs the game screen: it starts or resumes levels, has boards made, passes selections to Level,
 * drives the clock and hints, and saves. New levels go through BeginLevel and StartBoardRequest,
 * and the finished board comes back through OnBoardCreated; resumed ones go through LoadSave and
 * ResumeActiveBoard. Both paths meet in SetActiveBoard, which fills the grid and the word list.
 * Save chooses its destination by the current game type, so it has to run before a switch to or
 * from the daily challenge. levelStarted_ holds saving back until a level start has been
 * attempted.
 */
#include "play/LexigridController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "ads/GameAdManager.h"
#include "daily/DailyChallengeController.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioManager.h"
#include "framework/MoskTime.h"
#include "framework/PlayerStat.h"
#include "framework/RemoteValues.h"
#include "play/CharacterGrid.h"
#include "play/DailyChallenge.h"
#include "play/DialogController.h"
#include "play/HintController.h"
#include "play/OnAppPause.h"
#include "play/Prefs.h"
#include "play/UIScreenController.h"
#include "play/WinDialog.h"
#include "play/WordList.h"
#include "puzzle/BoardCreator.h"
#include "words/LevelBuilder.h"
#include "words/LexigridData.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

// The accessors below return references, so they need lasting empty lists to refer to while there
// is no LexigridData.
const std::vector<std::shared_ptr<ModeInfo>> kNoModes;
const std::vector<DifficultyInfo> kNoDifficulties;
const std::vector<std::u16string> kNoWords;

// Null when no LexigridData exists, so each caller tests the result before using it.
LexigridData* Data() { return LexigridData::Exists() ? LexigridData::Instance() : nullptr; }

}  // namespace

LexigridController* LexigridController::Current() {
    // Searches for a controller when the singleton does not exist.
    return Exists() ? Instance() : engine::FindObjectOfType<LexigridController>();
}

const std::vector<std::shared_ptr<ModeInfo>>& LexigridController::ModeInfos() const {
    LexigridData* d = Data();
    return d ? d->modeInfos : kNoModes;
}
const std::vector<DifficultyInfo>& LexigridController::DifficultyInfos() const {
    LexigridData* d = Data();
    return d ? d->difficultyInfos : kNoDifficulties;
}
const std::vector<std::u16string>& LexigridController::FilterWords() const {
    LexigridData* d = Data();
    return d ? d->filterWords : kNoWords;
}

std::filesystem::path LexigridController::SaveFilePath() {
    return engine::Application::persistentDataPath() / engine::DataFolderFiles::kSave;
}

int LexigridController::RemoteInt(const std::string& name, int defaultValue) {
    return StandardModule::RemoteValues::Int(name, defaultValue);
}
bool LexigridController::IsTimedModeEnabled() {
    // Only the experiment value 1 turns the mode on; any other value leaves it off.
    return StandardModule::RemoteValues::Experiment("IsTimedModeEnabled") == 1;
}
bool LexigridController::IsDarkModeEnabled() {
    return StandardModule::RemoteValues::Experiment("IsDarkModeEnabled") == 1;
}

// ---- Life cycle ----

void LexigridController::Awake() {
    SingletonComponent<LexigridController>::Awake();
    // With nothing stored, the word preview is on and dark mode is off.
    ShowWordPreview = engine::PlayerPrefs::GetInt(KEY_WORD_PREVIEW, 1) == 1;
    DarkMode = engine::PlayerPrefs::GetInt(KEY_DARK_MODE, 0) == 1;
    engine::Debug::Log("[LexigridController] Save file location: " + SaveFilePath().string());
    level.FoundWords.Clear();
    // The back pointers are set before the views are initialized and before a level can start, so
    // either view can already reach the controller by then.
    if (auto* g = characterGrid.get()) g->controller = this;
    if (auto* w = wordList.get()) w->controller = this;
    // An empty set in the data does not replace the characters already set on the controller.
    if (LexigridData* d = Data(); d && d->randomCharacters.size()) randomCharacters = d->randomCharacters;
    // A selected mode and difficulty must exist before the first level starts, because BeginLevel
    // refuses to run without both.
    if (!SelectedMode) {
        if (!ModeInfos().empty()) SetSelectedMode(0);
        else engine::Debug::LogError("[LexigridController] There are no Mode Infos set in the inspector.");
    }
    if (!SelectedDifficulty) {
        if (!DifficultyInfos().empty()) SetSelectedDifficulty(0);
        else engine::Debug::LogError("[LexigridController] There are no Difficulty Infos set in the inspector.");
    }
    // Both views are initialized before the level start below, since resuming a saved level calls
    // Setup on them within the same call.
    if (auto* g = characterGrid.get()) g->Initialize();
    if (auto* w = wordList.get()) w->Initialize();
    // The first level needs the parsed word lists; until they are there the loading indicator shows.
    if (!contentReady || contentReady()) StartGameFromGameType();
    else StartRoutine(StartWhenContentReady());
    UpdateHintButtonVisibilityStatus(HintButtonWanted());
}

engine::Routine LexigridController::StartWhenContentReady() {
    // levelStarted_ is still false during this wait, so leaving the app now writes nothing over
    // the existing save.
    SetActiveBoardState(BoardState::Generating);
    co_await engine::WaitUntil{[this] { return contentReady(); }};
    StartGameFromGameType();
}

void LexigridController::Start() {
    if (DialogController* d = DialogController::instance()) {
        // The flag stops the countdown while a dialog is open. The listener handles are kept so
        // that OnDisable can remove exactly these two.
        dialogOpenedListener_ = d->onDialogsOpened.AddListener([this](Dialog*) { isAllDialogsClosed = false; });
        dialogClosedListener_ = d->onDialogsClosed.AddListener([this](Dialog*) { isAllDialogsClosed = true; });
        subscribed_ = true;
    }
    started_ = true;
    CheckForLevelUpEvent();
    StartDailyChallenge();
}

void LexigridController::StartDailyChallenge() {
    // An assigned panel is used as it is; otherwise one is added to this object.
    if (!dailyChallenge) dailyChallenge = gameObject()->AddComponent<DailyChallenge>();
    DailyChallenge* panel = dailyChallenge.get();
    panel->controller = this;
    calendarListener_ =
        panel->OnCalendarScreenStatusCallback.AddListener([this](bool open) { OnCalendarScreenStatusupdate(open); });
    StandardModule::DailyChallengeController* daily = StandardModule::DailyChallengeController::Instance();
    daily->debugMode = debugMode;
    daily->Init(StandardModule::RemoteValues::String("dailyChallengeStr", ""), panel);
    if (openDailyChallengeAtStart) {
        // Cleared before the routine starts, so the request is honoured once.
        openDailyChallengeAtStart = false;
        StartRoutine(OpenDailyChallengeWhenStarted());
    }
}

// After the first level has started: content that was still loading would otherwise start it over the daily.
engine::Routine LexigridController::OpenDailyChallengeWhenStarted() {
    co_await engine::WaitUntil{[this] { return levelStarted_; }};
    // The panel is looked up after the wait instead of being held across it.
    if (DailyChallenge* panel = dailyChallenge.get()) panel->PlayToday();
}

void LexigridController::OnCalendarScreenStatusupdate(bool isOpen) { isCalendarScreenClosed = !isOpen; }

void LexigridController::OnDisable() {
    // Removed ahead of the subscribed_ test, because this listener is added whether or not there
    // was a DialogController to subscribe to.
    if (DailyChallenge* panel = dailyChallenge.get())
        panel->OnCalendarScreenStatusCallback.RemoveListener(calendarListener_);
    if (!subscribed_) return;
    if (DialogController* d = DialogController::instance()) {
        d->onDialogsOpened.RemoveListener(dialogOpenedListener_);
        d->onDialogsClosed.RemoveListener(dialogClosedListener_);
    }
    subscribed_ = false;
}

void LexigridController::OnDestroy() {
    // CurrentSave checks the difficulty row against the table. With LexigridData already gone the
    // table would be empty and the row would be saved as -1, so nothing is saved then.
    if (Data()) Save();
}

void LexigridController::OnApplicationPause(bool paused) {
    if (!paused) return;
    CountWinOnLeaving();
    Save();
}

void LexigridController::OnApplicationQuit() {
    CountWinOnLeaving();
    Save();
}

// A level whose last word was found before the win dialog came up is counted when the game is left,
// since a completed save is not resumed.
void LexigridController::CountWinOnLeaving() {
    if (level.ActiveBoardState == BoardState::Completed && !level.isCurrentLevelDailyChallenge()) CountWin();
}

int32_t LexigridController::CountWin() {
    // Makes counting happen once per board, whoever calls first: with level 7 unlocked, the first
    // call returns 8 and a second one returns 8 again. Begin, Restart and Restore clear the flag.
    // A daily challenge leaves the number as it is.
    if (!level.winCounted && !level.isCurrentLevelDailyChallenge()) {
        level.winCounted = true;
        Prefs::SetUnlockedLevel(Prefs::unlockedLevel() + 1);
        WinDialog::SendMilestoneEvent(Prefs::unlockedLevel());
    }
    return Prefs::unlockedLevel();
}

void LexigridController::Update() {
    UpdateCountdown();
    HandleBackKey();
    AnimateHintButton();
}

void LexigridController::UpdateCountdown() {
    if (!level.ActiveMode || level.ActiveMode->gameType != GameType::Timed) return;
    if (!isAllDialogsClosed || !isCalendarScreenClosed || level.ActiveBoardState != BoardState::BoardActive) return;
    // A paused app does not consume time; nor does a window without the focus.
    if (engine::Application::isPaused() || !engine::Application::isFocused()) return;
    // The countdown also stands still on every screen but the game itself.
    if (UIScreenController::CurrentScreenId() != "game") return;
    // Leaving BoardActive makes the next CountDown return false, so running out of time is
    // announced once.
    if (level.CountDown(engine::Time::deltaTime())) SetActiveBoardState(BoardState::TimesUp);
}

void LexigridController::HandleBackKey() {
    if (!engine::Input::GetBackKeyDown()) return;
    // Until dontCloseAppUntil has passed, a back press does not quit.
    if (engine::Time::time() > dontCloseAppUntil) engine::Application::Quit();
}

// ---- Level start ----

void LexigridController::StartGameFromGameType() {
    // Set before the start, because StartBoardRequest saves and Save does nothing while this is
    // false. It also releases the routine waiting to open the daily challenge.
    levelStarted_ = true;
    // Timed play needs both the remote switch and the player's stored choice. The same value is
    // passed on as isSequential, so a timed level started here is sequential as well.
    bool timed = IsTimedModeEnabled() && engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1;
    StartNewOrSavedLevel(timed ? GameType::Timed : GameType::Normal, timed);
}

void LexigridController::StartNewOrSavedLevel(GameType gameType, bool isSequential) {
    ShowTheme(std::nullopt);
    // Restore adds to FoundWords and does not replace it, so the words of the level before must go
    // first.
    level.FoundWords.Clear();
    LoadSave();
    // Only a board still in play is resumed. A completed, timed-out or half-made level leads to a
    // new one at the unlocked number.
    if (!level.ActiveBoard || level.ActiveBoardState != BoardState::BoardActive) {
        StartNewLevel(Prefs::unlockedLevel(), gameType, isSequential);
        return;
    }
    ResumeActiveBoard(gameType, isSequential);
    SendViewEvent("load_game", "");
}

void LexigridController::ResumeActiveBoard(GameType gameType, bool isSequential) {
    // A save may lack a usable mode or difficulty; the player's selection fills the gap.
    if (!level.ActiveMode) level.ActiveMode = SelectedMode;
    if (!level.ActiveDifficulty) level.ActiveDifficulty = SelectedDifficulty;
    if (level.ActiveMode) {
        // The game type and the sequential flag are not part of the save, so each resume sets
        // them. ActiveMode points at a row of the shared mode table, so the change is seen by
        // everything that holds the same row.
        level.ActiveMode->gameType = gameType;
        level.ActiveMode->isSequential = isSequential;
    }
    // A level saved in the other game type may have words found out of list order.
    if (isSequential) level.SkipFoundWords();
    // Needs the game type set above, as ResumeClock does nothing outside timed mode.
    if (level.ActiveBoardState == BoardState::BoardActive) level.ResumeClock();
    SetActiveBoard(level.ActiveBoard);
    StartRoutine(HighlightSavedWords());
}

void LexigridController::StartNewLevel(int32_t levelNumber, GameType gameType, bool isSequential) {
    OnAppPause::ShowingRating = false;
    LexigridData* data = Data();
    // Without data there is no request either, so both cases end in the same error and BeginLevel
    // is not reached.
    auto request = data ? LevelBuilder::BuildLevel(levelNumber, *data, levelVariant) : std::nullopt;
    if (!request) {
        engine::Debug::LogError("[LexigridController] Level " + std::to_string(levelNumber) + " could not be built.");
        return;
    }
    StartRequest(*request, gameType, isSequential);
}

void LexigridController::StartRequest(const LevelBuilder::Level& request, GameType gameType, bool isSequential) {
    // The selections come first, because BeginLevel copies them into the level as its active mode
    // and difficulty.
    SetSelectedDifficulty(request.difficulty);
    SetSelectedMode(0);
    if (request.categoryIndex) {
        const CategoryInfo category = WordCollection::Categories()[static_cast<size_t>(*request.categoryIndex)];
        // The category's request brings its own config, so BeginLevel does not go through
        // CreateBoard.
        BeginLevel(gameType, isSequential, category, u"", request.config);
    } else {
        BeginLevel(gameType, isSequential, std::nullopt, request.themeName, request.config);
    }
}

void LexigridController::StartCategory(GameType gameType, int32_t categoryIndex, bool isSequential) {
    const auto& categories = WordCollection::Categories();
    // The index may come from outside, so it is checked here; the overload called below takes the
    // category itself.
    if (categoryIndex < 0 || categoryIndex >= static_cast<int32_t>(categories.size())) {
        engine::Debug::LogError("[LexigridController] No category " + std::to_string(categoryIndex) + ".");
        return;
    }
    StartCategory(gameType, categories[static_cast<size_t>(categoryIndex)], isSequential);
}

// Empties the found words and both views but keeps level.ActiveBoard. SwitchGameMode and
// OnLoseDialogNextButtonClick rely on that to save the same board again with nothing found.
void LexigridController::ClearLevel() {
    level.FoundWords.Clear();
    if (auto* g = characterGrid.get()) g->Clear();
    if (auto* w = wordList.get()) w->Clear();
}

void LexigridController::StartCategory(GameType gameType, const CategoryInfo& category, bool isSequential) {
    // The null config tells BeginLevel to have CreateBoard build one from the category.
    BeginLevel(gameType, isSequential, category, u"", nullptr);
}

void LexigridController::StartGame(const GroupedWordLevel& group, GameType gameType, bool isSequential) {
    SetSelectedDifficulty(group.difficulty);
    LexigridData* data = Data();
    // Stays null without data or a selected difficulty, in which case BeginLevel logs an error and
    // starts nothing.
    std::shared_ptr<BoardConfig> config;
    if (data && SelectedDifficulty)
        config = LevelBuilder::GroupRequest(group.words, group.themeName, *SelectedDifficulty, *data);
    BeginLevel(gameType, isSequential, std::nullopt, group.themeName, std::move(config));
}

// The common entry for new levels. It needs a selected mode and difficulty, and either a category
// or a finished config. All refusals come before ClearLevel, so a start that is turned down leaves
// the level in play untouched.
void LexigridController::BeginLevel(GameType gameType, bool isSequential, const std::optional<CategoryInfo>& category,
                                    const std::u16string& themeName, std::shared_ptr<BoardConfig> config) {
    if (category && !SelectedDifficulty) {
        engine::Debug::LogError("[LexigridController] Cannot start a category because there is no selected difficult.");
        return;
    }
    if (category && !SelectedMode) {
        engine::Debug::LogError("[LexigridController] Cannot start a category because there is no selected mode.");
        return;
    }
    if (!SelectedDifficulty || !SelectedMode || (!category && !config)) {
        engine::Debug::LogError("[LexigridController] Cannot start a level without a mode and a difficulty.");
        return;
    }
    const std::optional<CategoryInfo> chosen = category;  // the argument may be level.ActiveCategory itself
    ClearLevel();
    SetActiveMode(gameType, chosen, isSequential);
    ShowTheme(themeName.empty() ? std::nullopt : std::optional<std::u16string>(themeName));
    // Works only after SetActiveMode, which sets both the game type tested here and the difficulty
    // that StartTime reads.
    if (level.IsTimedMode()) level.TimeLeft = level.StartTime();
    SendViewEvent("new_game", "");
    if (!config) {
        // Without a config there must be a category, by the checks above, and SetActiveMode has
        // just stored it, so the dereference holds.
        CreateBoard(*level.ActiveCategory);
        return;
    }
    config->randomCharacters = randomCharacters;
    StartBoardRequest(std::move(config));
}

void LexigridController::CreateBoard(const CategoryInfo& category) {
    const LexigridData* data = Data();
    if (!data) {
        // Reports missing data the same way as a board that could not be made.
        OnBoardCreated(nullptr);
        return;
    }
    // ActiveDifficulty is set here, since BeginLevel refused to go on without a selected one and
    // Begin copied it.
    auto config = LevelBuilder::CategoryRequest(category.categoryName, *level.ActiveDifficulty, *data);
    config->randomCharacters = randomCharacters;
    StartBoardRequest(std::move(config));
}

void LexigridController::StartBoardRequest(std::shared_ptr<BoardConfig> config) {
    // Set before the request goes out, so that a board delivered at once is not marked as
    // Generating again afterwards.
    SetActiveBoardState(BoardState::Generating);
    // Numbers the request so that a late board can be recognised. If request 4 is still running
    // when the player starts another level, boardRequest_ becomes 5, and the board of request 4 is
    // dropped on arrival.
    uint64_t request = ++boardRequest_;
    // The callback can arrive after this controller is gone, so it holds a reference it can test
    // instead of `this`.
    engine::ObjectRef<LexigridController> self(this);
    BoardCreator::CreateBoardWrapper(std::move(config), [self, request](std::shared_ptr<Board> board) {
        LexigridController* c = self.get();
        // The player may have switched level or mode while this board was made.
        if (!c || request != c->boardRequest_) return;
        c->OnBoardCreated(std::move(board));
    });
    // Begin has already reset the board, so unless the new one has arrived by now this stores a
    // level without a board. After a quit at this point the next launch starts a new level and
    // does not bring the previous one back.
    Save();
    engine::Debug::Log("Saving game after creating");
}

// Starts today's puzzle afresh when the progress text is empty, or resumes it from that text.
void LexigridController::StartDailyChallengeLevel(const std::string& dailyChallengeSavedProgressJsonString,
                                                  const std::string& dateForTrackingEvent) {
    std::optional<LevelSave::Read> saved;
    if (!dailyChallengeSavedProgressJsonString.empty()) {
        // Read first: a text that cannot be resumed changes nothing of the level in play.
        saved = LevelSave::Parse(dailyChallengeSavedProgressJsonString, SaveLimits());
        auto state = saved ? static_cast<BoardState>(saved->activeBoardState) : BoardState::None;
        // Uses the difficulty LoadSave will select, so this test matches the one in Restore.
        // Otherwise Restore could turn the board down after the level in play had already been
        // replaced.
        const DifficultyInfo* rows = nullptr;
        if (saved && saved->selectedDifficultyIndex)
            rows = &DifficultyInfos()[static_cast<size_t>(*saved->selectedDifficultyIndex)];
        else if (SelectedDifficulty) rows = &*SelectedDifficulty;
        bool fits = !rows || (saved && saved->boardWordCount <= static_cast<size_t>(std::max(rows->maxWords, 0)));
        // A completed daily board may be opened again, whereas StartNewOrSavedLevel resumes only
        // one still in play.
        if (!saved || !saved->activeBoard || !fits ||
            (state != BoardState::BoardActive && state != BoardState::Completed)) {
            engine::Debug::LogWarning("[LexigridController] The daily challenge's saved progress cannot be resumed.");
            return;
        }
    }
    // Stores the level in play while its game type still says where it belongs; once the mode is
    // switched, Save would send it to the daily progress.
    Save();
    // Follows the Save on purpose: if no level has started yet, that Save must stay without effect
    // and not replace the file with an empty level.
    levelStarted_ = true;
    level.FoundWords.Clear();
    std::string viewType;
    if (!saved) {
        OnAppPause::ShowingRating = false;
        LexigridData* data = Data();
        auto request = data ? LevelBuilder::BuildDailyChallengeLevel(*data) : std::nullopt;
        if (!request) {
            engine::Debug::LogError("[LexigridController] The daily challenge's level could not be built.");
            return;
        }
        StartRequest(*request, GameType::DailyChallenge, false);
        viewType = "new_game";
    } else {
        LoadSave(*saved);
        ResumeActiveBoard(GameType::DailyChallenge, false);
        viewType = "load_game";
    }
    SendViewEvent(viewType, dateForTrackingEvent);
}

void LexigridController::SetSelectedMode(int32_t modeIndex) {
    const auto& modes = ModeInfos();
    // An index outside the table is ignored and the earlier selection stays.
    if (modeIndex < 0 || modeIndex >= static_cast<int32_t>(modes.size())) return;
    SelectedMode = modes[static_cast<size_t>(modeIndex)];
    SelectedModeIndex = modeIndex;
}

void LexigridController::SetSelectedDifficulty(int32_t difficultyIndex) {
    const auto& rows = DifficultyInfos();
    if (difficultyIndex < 0 || difficultyIndex >= static_cast<int32_t>(rows.size())) return;
    // The difficulty is copied out of its table, unlike the mode, which is shared by pointer.
    SelectedDifficulty = rows[static_cast<size_t>(difficultyIndex)];
    SelectedDifficultyIndex = difficultyIndex;
    // CurrentSave writes this row, while SetActiveMode hands SelectedDifficultyIndex to the level.
    selectedDifficultyRow_ = difficultyIndex;
}

void LexigridController::SetActiveMode(GameType gameType, const std::optional<CategoryInfo>& category,
                                       bool isSequential) {
    level.Begin(SelectedMode, SelectedDifficulty, SelectedModeIndex, SelectedDifficultyIndex);
    if (category) level.ActiveCategory = category;
    if (SelectedMode) {
        // SelectedMode and level.ActiveMode are the same object after Begin, so setting the type
        // here sets it for the level.
        SelectedMode->gameType = gameType;
        SelectedMode->isSequential = isSequential;
    }
}

void LexigridController::SwitchGameMode(bool isTimedModeOn) {
    ClearLevel();
    level.Restart();
    // Puts the same board on disk with no words found, so that the start below reads it back and
    // plays it from the beginning in the other mode.
    Save();
    if (isTimedModeOn) {
        StartNewOrSavedLevel(GameType::Timed, true);
        // Replaces whatever time came back from the save, which may be left over from the other
        // mode, with the full starting time.
        if (level.ActiveDifficulty) level.TimeLeft = level.ActiveDifficulty->timedModeStartTime;
    } else {
        StartNewOrSavedLevel(GameType::Normal, false);
    }
}

void LexigridController::OnWinDialogNextButtonClick() {
    if (!OnAppPause::ShowingRating) ShowGameFeatureDialog();
    bool timed = IsTimedModeEnabled() && engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1;
    GameType type = timed ? GameType::Timed : GameType::Normal;
    // A daily challenge interrupts the regular game, so afterwards the saved level is taken up
    // again. After a regular level the next one is built from the unlocked number.
    if (isCurrentLevelDailyChallenge()) StartNewOrSavedLevel(type, timed);
    else StartNewLevel(Prefs::unlockedLevel(), type, timed);
}

void LexigridController::OnLoseDialogNextButtonClick() {
    ClearLevel();
    level.Restart();
    // The level stood at TimesUp, which StartNewOrSavedLevel would not resume. Marked active, with
    // its full time and no words found, it is saved and read back as a second try on the same
    // board.
    SetActiveBoardState(BoardState::BoardActive);
    if (level.ActiveDifficulty) level.TimeLeft = level.ActiveDifficulty->timedModeStartTime;
    Save();
    StartNewOrSavedLevel(GameType::Timed, true);
}

void LexigridController::OnCloseDailyChallenegButtonClick() {
    // Must come first: the game type is still the daily one, so the progress goes to the daily
    // challenge and the regular save file stays as it was for the start below.
    Save();
    StartGameFromGameType();
}

void LexigridController::ShowGameFeatureDialog() {
    DialogController* dialogs = DialogController::instance();
    // No introductions while the player is still on the first level or another dialog is showing.
    if (Prefs::unlockedLevel() <= 1 || (dialogs && dialogs->IsDialogShowing()) || !dialogs) return;
    // At most one introduction is shown per call, with timed mode ahead of dark mode.
    if (IsTimedModeEnabled() && !engine::ProtectedPrefs::GetBool(KEY_TIMED_MODE_INTRO_SHOWN, false))
        dialogs->ShowDialog(DialogType::TimedModeIntro, DialogShow::REPLACE_CURRENT);
    else if (IsDarkModeEnabled() && !engine::ProtectedPrefs::GetBool(KEY_DARK_MODE_INTRO_SHOWN, false))
        dialogs->ShowDialog(DialogType::DarkModeIntro, DialogShow::REPLACE_CURRENT);
}

void LexigridController::ShowTheme(const std::optional<std::u16string>& theme) {
    engine::Text* label = themeNameDisplay.get();
    if (!label) return;
    // An empty theme hides the label just as a missing one does.
    bool show = theme && !theme->empty();
    if (show) label->SetText(engine::Utf16ToUtf8(*theme));
    label->gameObject()->SetActive(show);
}

void LexigridController::CheckForLevelUpEvent() {
    // A tick is 100 nanoseconds: 86,400 seconds times 10,000,000 ticks.
    constexpr int64_t kTicksPerDay = 864000000000LL;
    int64_t now = StandardModule::Utils::MoskTime::GetUtcNowTicks();
    std::string installed = engine::PlayerPrefs::GetString(KEY_INSTALL_DATE, "");
    // The first run only records the time, so the event can come from a later start at the
    // earliest.
    if (installed.empty()) {
        engine::PlayerPrefs::SetString(KEY_INSTALL_DATE, std::to_string(now));
        return;
    }
    if (engine::PlayerPrefs::GetInt(KEY_INSTALL_EVENT_SENT, 0) != 0) return;
    int64_t then = 0;
    try {
        then = std::stoll(installed);
    } catch (const std::exception&) {
        engine::Debug::LogWarning("[LexigridController] Unreadable install time: " + installed);
        return;
    }
    // Whole days by integer division: 23 hours give 0 and wait, 36 hours give 1 and send. A clock
    // set back gives 0 or less and waits too.
    if ((now - then) / kTicksPerDay < 1) return;
    StandardModule::PlayerStat stat;
    stat.type = "played_past_install_date";
    stat.SendEvent("Level Up");
    engine::PlayerPrefs::SetInt(KEY_INSTALL_EVENT_SENT, 1);
}

void LexigridController::SendViewEvent(const std::string& type, const std::string& dateForTrackingEvent) {
    StandardModule::PlayerStat stat;
    stat.type = type;
    // The date is used only for a daily challenge; timed levels report their starting time as the
    // score, and normal ones set neither a game mode nor a score.
    if (level.ActiveMode && level.ActiveMode->gameType == GameType::Timed) {
        stat.game_mode = "timed";
        stat.score = level.ActiveDifficulty ? static_cast<int>(level.ActiveDifficulty->timedModeStartTime) : 0;
    } else if (level.ActiveMode && level.ActiveMode->gameType == GameType::DailyChallenge) {
        stat.game_mode = "daily_challenge_" + dateForTrackingEvent;
    }
    stat.SendEvent("View");
}

// ---- Board and words ----

int LexigridController::SortWordsByLength(const std::u16string& x, const std::u16string& y) {
    // Converted to int before subtracting, since the sizes are unsigned and 3 - 5 would wrap
    // around instead of giving -2.
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

int LexigridController::SortWordsAlphabetically(const std::u16string& x, const std::u16string& y) {
    size_t n = std::min(x.size(), y.size());
    // Compares UTF-16 units by number, not by any language's rules. When one word begins the
    // other, the shorter comes first: CAT before CATS.
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return static_cast<int>(x[i]) - static_cast<int>(y[i]);
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

void LexigridController::SortWordsRandomly(std::vector<std::u16string>& words) {
    // Shuffles from the end: each round swaps the last open place with one drawn from the places
    // up to and including it, then closes it. An empty list or a single word is left as it is.
    for (size_t i = words.size(); i > 1; --i) {
        auto j = static_cast<size_t>(WordRandom::Range(static_cast<int32_t>(i)));
        std::swap(words[i - 1], words[j]);
    }
}

void LexigridController::OnBoardCreated(std::shared_ptr<Board> board) {
    if (!board) {
        engine::Debug::LogError("[LexigridController] Failed to create board.");
        // Begin has already removed the old board, so the level is left with neither a board nor
        // an active state.
        SetActiveBoardState(BoardState::None);
        return;
    }
    SortType sort = level.ActiveMode ? level.ActiveMode->sortType : SortType::Alphabetical;
    // Sorted in place before the board is handed on, because this order is both what the word list
    // receives and the sequence that ActiveSeqIndex walks. wordPlacements keeps its own order, so
    // an index into one list does not fit the other.
    auto& words = board->usedWords;
    if (sort == SortType::Length)
        std::stable_sort(words.begin(), words.end(),
                         [](const auto& x, const auto& y) { return SortWordsByLength(x, y) < 0; });
    else if (sort == SortType::Random) SortWordsRandomly(words);
    else
        std::stable_sort(words.begin(), words.end(),
                         [](const auto& x, const auto& y) { return SortWordsAlphabetically(x, y) < 0; });
    SetActiveBoard(std::move(board));
}

void LexigridController::SetActiveBoard(std::shared_ptr<Board> board) {
    ++boardRequest_;  // a board still being made for an earlier request is no longer wanted
    level.ActiveBoard = std::move(board);
    if (auto* g = characterGrid.get()) g->Setup(level.ActiveBoard);
    if (auto* w = wordList.get()) w->Setup(level.ActiveBoard);
    // Announced last, so that listeners find the grid and the word list already set up. The state
    // becomes active whatever it was before.
    SetActiveBoardState(BoardState::BoardActive);
}

void LexigridController::SetActiveBoardState(BoardState state) {
    level.ActiveBoardState = state;
    // Every change of state starts the wait for the hint button's swing again.
    ClueTimer = 0;
    OnBoardStateChanged.Invoke();
}

std::u16string LexigridController::OnWordHold(Position start, Position end) const {
    return level.LettersOf(start, end);
}

std::optional<std::u16string> LexigridController::OnWordSelected(Position start, Position end,
                                                                 engine::Color highlightColour) {
    std::optional<std::u16string> word = level.Judge(start, end);
    // Judge only answers; the level changes here, and only for an accepted word. The result tells
    // the caller whether the selection was a find.
    if (word) SetWordFound(*word, highlightColour);
    return word;
}

void LexigridController::SetWordFound(const std::u16string& word, engine::Color highlightColour) {
    level.AddFoundWord(word);
    if (auto* w = wordList.get()) w->SetWordFound(word, false, highlightColour);
    ClueTimer = 0;
    // The bonus is added before OnWordFound fires, so listeners already see the new time.
    level.AddFoundBonus();
    OnWordFound.Invoke();
    if (!level.IsComplete()) return;
    // Reached within the same call that records the last word. The win itself is not counted here
    // but by CountWin.
    SetActiveBoardState(BoardState::Completed);
    if (level.isCurrentLevelDailyChallenge()) CompleteDailyChallenge();
}

void LexigridController::CompleteDailyChallenge() {
    // Saves first, so that the stored daily progress holds the completed board before the
    // completion is reported.
    Save();
    StandardModule::DailyChallengeController::Instance()->OnDailyChallengeCompleted();
    if (DailyChallenge* panel = dailyChallenge.get()) panel->SetIconActive(false);
}

// ---- Hints ----

bool LexigridController::HintButtonWanted() const {
    HintController* hints = HintController::Instance();
    if (!hints->CanShowHint()) return false;
    GameAdManager* ads = GameAdManager::Existing();
    // With free hints left the button shows even while no video is loaded (always so offline).
    return (ads && ads->IsRewardedLoaded()) || hints->IsFreeHint();
}

void LexigridController::HintClick() {
    // The debug route neither asks for a video nor uses up a free hint.
    if (debugMode && debugFreeHintsEnabled) {
        ShowHint();
        return;
    }
    HintController* hints = HintController::Instance();
    if (hints->IsFreeHint()) {
        engine::Debug::Log("Free hint");
        // A hint with no word left to reveal does not use up a free one.
        if (GetIndexForHintWord() >= 0) hints->OnShowFreeHint();
        // Has to follow the count above, because it marks the word as found and the index would
        // then point at the next one, or at none.
        ShowHint();
        // Called even though the button is already visible, since it also switches between the
        // free and the video marking once the last free hint is gone.
        UpdateHintButtonVisibilityStatus(true);
        return;
    }
    GameAdManager* ads = GameAdManager::Existing();
    if (ads && ads->IsRewardedLoaded()) {
        engine::Debug::Log("Rewarded hint");
        OnAppPause::ReturnFromAd = true;
        ads->skipInterstitial = true;
        StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
        UpdateHintButtonVisibilityStatus(false);
    }
}

void LexigridController::ShowHint() {
    engine::Debug::Log("Showing hint");
    ClueTimer = 0;
    const int32_t index = GetIndexForHintWord();
    // An index of 0 or more also proves that there is a board and a placement at that place, so
    // neither is tested below.
    if (index < 0) return;
    const auto& placement = level.ActiveBoard->wordPlacements[static_cast<size_t>(index)];
    const Position start = placement->startingPosition;
    const Position end = placement->EndCell();
    CharacterGrid* grid = characterGrid.get();
    if (grid) grid->RefreshCurrentColour();
    const engine::Color colour = grid ? grid->currentHighlightColour : engine::Color::White();
    // A hint takes the same route as a player's own selection, so the word counts as found, earns
    // the timed bonus and can complete the level. If Judge turns it down, nothing is highlighted
    // or reported.
    if (!OnWordSelected(start, end, colour)) return;
    if (grid) {
        grid->HighlightWord(start, end, false, colour, true);
        // Moves on so that the next word gets a different colour index from this one.
        grid->IncreementColourIndex();
    }
    StandardModule::PlayerStat stat;
    stat.type = "hintGood";
    stat.SendEvent("Search");
    // A hint paid for with a video hides the button; free hints left bring it back.
    if (HintButtonWanted()) UpdateHintButtonVisibilityStatus(true);
}

int32_t LexigridController::GetIndexForHintWord() const {
    const std::optional<size_t> index = level.HintPlacementIndex();
    return index ? static_cast<int32_t>(*index) : -1;
}

void LexigridController::UpdateHintButtonVisibilityStatus(bool status) {
    if (auto* b = HintButton.get()) b->SetActive(status);
    if (auto* d = HintButtonDivider.get()) d->SetActive(status);
    // When hiding, the inner panels are left as they are; they are set afresh the next time the
    // button is shown.
    if (!status) return;
    const bool free = HintController::Instance()->IsFreeHint();
    if (auto* p = freeHintButtonPanel.get()) p->SetActive(free);
    if (auto* r = rewardedAdHintButtonDivider.get()) r->SetActive(!free);
}

void LexigridController::OnRewardedVideoLoaded() {
    // Only ever shows the button; a loaded video is no reason to hide it.
    if (HintController::Instance()->CanShowHint()) UpdateHintButtonVisibilityStatus(true);
}

void LexigridController::AnimateHintButton() {
    // Counts the time since the last find, hint or change of state, each of which sets it back to
    // 0.
    ClueTimer += engine::Time::deltaTime();
    engine::GameObject* button = HintButton.get();
    auto* rt = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    if (ClueTimer > kHintSwingAfterSeconds) {
        // Runs every frame, so a swing is created only when none is held; otherwise a new one
        // would pile up each frame.
        if (!hintAnimate)
            hintAnimate =
                engine::Tween::Rotation(rt, engine::TweenStyle::EaseOut, -8, 8, 400, engine::TweenLoop::Reverse);
        return;
    }
    if (engine::Tween* swing = hintAnimate.get()) swing->Stop();
    hintAnimate = nullptr;
    // Stopping can leave the button tilted, so it is set upright again.
    rt->SetRotation(0);
}

engine::Routine LexigridController::HighlightSavedWords() {
    // Lets the current frame finish after SetActiveBoard before words are drawn on the grid. The
    // grid and the board are tested afterwards, as either may have changed during the wait.
    co_await engine::WaitForEndOfFrame{};
    CharacterGrid* grid = characterGrid.get();
    if (!grid || !level.ActiveBoard) co_return;
    std::shared_ptr<Board> board = level.ActiveBoard;
    for (const auto& word : level.FoundWords.inOrder()) {
        // Colours are not saved; they are dealt out again in the order in which the words were
        // found.
        engine::Color colour = grid->GetNextHighlightColour();
        if (auto* w = wordList.get()) w->SetWordFound(word, true, colour);
        for (const auto& p : board->wordPlacements) {
            // The loop does not stop at the first match, so a word placed twice is marked in both
            // places in one colour.
            if (!p || p->word != word) continue;
            grid->HighlightWord(p->startingPosition, p->EndCell(), false, colour, false);
        }
    }
}

// ---- Save and restore ----

LevelSave LexigridController::CurrentSave() const {
    const auto rows = static_cast<int32_t>(DifficultyInfos().size());
    Level::Selection selection;
    selection.modeSet = SelectedMode != nullptr;
    selection.modeIndex = SelectedModeIndex;
    selection.difficultySet = SelectedDifficulty.has_value();
    // A row that no longer fits the table is written as -1, which reads back as no selection.
    selection.difficultyRow =
        selectedDifficultyRow_ >= 0 && selectedDifficultyRow_ < rows ? selectedDifficultyRow_ : -1;
    return level.ToSave(selection);
}

void LexigridController::Save() {
    // Quitting while the word content still loads must not replace the saved level with an empty one.
    if (!levelStarted_) return;
    LevelSave s = CurrentSave();
    // The daily challenge keeps its progress apart, so it never overwrites the regular level in
    // the save file.
    if (isCurrentLevelDailyChallenge()) {
        StandardModule::DailyChallengeController::Instance()->SaveCurrentDailyChallengeProgress(s.ToJson());
        return;
    }
    std::string error;
    if (!LevelSaveFile::Write(SaveFilePath(), s.ToCompactJson(), &error))
        engine::Debug::LogError("exception occured while saving game : " + error);
}

LevelSave::Limits LexigridController::SaveLimits() const {
    // Taken from the same tables that LoadSave and Restore index into, which is what makes the
    // checked indexes valid there.
    return {static_cast<int32_t>(ModeInfos().size()), static_cast<int32_t>(DifficultyInfos().size()),
            static_cast<int32_t>(WordCollection::Categories().size())};
}

void LexigridController::LoadSave() {
    std::filesystem::path path = SaveFilePath();
    std::error_code ec;
    // A missing file is the normal first start, not an error. Like the failures below, it returns
    // without changing the level and leaves the choice of a new level to the caller.
    if (!std::filesystem::exists(path, ec)) {
        engine::Debug::Log("NO SAVE - NEW GAME");
        return;
    }
    engine::Debug::Log("FOUND SAVE - RESUME GAME");
    std::string error;
    const std::optional<std::string> read = LevelSaveFile::Read(path, &error);
    if (!read) {
        engine::Debug::LogError("[LexigridController] Could not read " + path.string() + ": " + error);
        return;
    }
    const std::string& content = *read;
    if (!LevelSave::IsJson(content)) {
        auto moved = LevelSaveFile::MoveAside(path);
        engine::Debug::LogError("[LexigridController] " + path.string() + " is not a save file; " +
                                (moved ? "moved to " + moved->string() : std::string("left where it is")) +
                                ". Starting a new game.");
        return;
    }
    // Text that is JSON but not a save is passed over silently and the file stays in place until
    // the next Save.
    if (auto read = LevelSave::Parse(content, SaveLimits())) LoadSave(*read);
}

void LexigridController::LoadSave(const std::string& dailyChallengeSavedProgressString) {
    if (dailyChallengeSavedProgressString.empty()) {
        engine::Debug::Log("dailyChallengeSavedProgressString is empty");
        return;
    }
    auto read = LevelSave::Parse(dailyChallengeSavedProgressString, SaveLimits());
    if (!read) {
        engine::Debug::LogWarning("[LexigridController] The daily challenge's saved progress is unreadable.");
        return;
    }
    LoadSave(*read);
}

void LexigridController::LoadSave(const LevelSave::Read& save) {
    const auto& modes = ModeInfos();
    const auto& rows = DifficultyInfos();
    // Unset values keep the current selection. The selection must be settled before Restore,
    // because the limit on the board's words is taken from it.
    if (save.selectedModeIndex) SelectedMode = modes[static_cast<size_t>(*save.selectedModeIndex)];
    if (save.selectedDifficultyIndex) {
        SelectedDifficulty = rows[static_cast<size_t>(*save.selectedDifficultyIndex)];
        // Kept in step with the restored difficulty, so the next Save writes the same row back.
        selectedDifficultyRow_ = *save.selectedDifficultyIndex;
    }
    ShowTheme(save.levelTheme);
    if (!save.boardIsNull && !save.activeBoard)
        engine::Debug::LogWarning("[LexigridController] The saved board is unusable.");
    std::optional<int32_t> maxWords;
    // Without a selected difficulty no limit is passed, and Restore accepts a board with any
    // number of words.
    if (SelectedDifficulty) maxWords = SelectedDifficulty->maxWords;
    level.Restore(save, {modes, rows, WordCollection::Categories()}, maxWords);
}

}  // namespace lexigrid
