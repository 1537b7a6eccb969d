#include "play/LexigridController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "framework/MoskTime.h"
#include "framework/PlayerStat.h"
#include "play/CharacterGrid.h"
#include "play/DialogController.h"
#include "play/OnAppPause.h"
#include "play/Prefs.h"
#include "play/UIScreenController.h"
#include "play/WordList.h"
#include "puzzle/BoardCreator.h"
#include "words/CategoryWordChoice.h"
#include "words/LexigridData.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

const std::vector<std::shared_ptr<ModeInfo>> kNoModes;
const std::vector<DifficultyInfo> kNoDifficulties;
const std::vector<std::u16string> kNoWords;

LexigridData* Data() { return LexigridData::Exists() ? LexigridData::Instance() : nullptr; }

}  // namespace

bool FoundWordSet::Add(const std::u16string& word) {
    if (Contains(word)) return false;
    words_.push_back(word);
    return true;
}

bool FoundWordSet::Contains(const std::u16string& word) const {
    return std::find(words_.begin(), words_.end(), word) != words_.end();
}

LexigridController* LexigridController::Current() {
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

int32_t LexigridController::TimeLeftInSeconds() const { return static_cast<int32_t>(std::ceil(TimeLeft)); }

std::filesystem::path LexigridController::SaveFilePath() {
    return engine::Application::persistentDataPath() / engine::DataFolderFiles::kSave;
}

int LexigridController::RemoteInt(const std::string& name, int defaultValue) {
    return remoteIntSource ? remoteIntSource(name, defaultValue) : defaultValue;
}
bool LexigridController::IsTimedModeEnabled() {
    return (experimentIntSource ? experimentIntSource("IsTimedModeEnabled", 0) : 0) == 1;
}
bool LexigridController::IsDarkModeEnabled() {
    return (experimentIntSource ? experimentIntSource("IsDarkModeEnabled", 0) : 0) == 1;
}

// ---- Life cycle ----

void LexigridController::Awake() {
    SingletonComponent<LexigridController>::Awake();
    ShowWordPreview = engine::PlayerPrefs::GetInt(KEY_WORD_PREVIEW, 1) == 1;
    DarkMode = engine::PlayerPrefs::GetInt(KEY_DARK_MODE, 0) == 1;
    engine::Debug::Log("[LexigridController] Save file location: " + SaveFilePath().string());
    FoundWords.Clear();
    if (LexigridData* d = Data(); d && d->randomCharacters.size()) randomCharacters = d->randomCharacters;
    if (!SelectedMode) {
        if (!ModeInfos().empty()) SetSelectedMode(0);
        else engine::Debug::LogError("[LexigridController] There are no Mode Infos set in the inspector.");
    }
    if (!SelectedDifficulty) {
        if (!DifficultyInfos().empty()) SetSelectedDifficulty(0);
        else engine::Debug::LogError("[LexigridController] There are no Difficulty Infos set in the inspector.");
    }
    if (auto* g = characterGrid.get()) g->Initialize();
    if (auto* w = wordList.get()) w->Initialize();
    // The first level needs the parsed word lists; until they are there the loading indicator shows.
    if (!contentReady || contentReady()) StartGameFromGameType();
    else StartRoutine(StartWhenContentReady());
}

engine::Routine LexigridController::StartWhenContentReady() {
    SetActiveBoardState(BoardState::Generating);
    co_await engine::WaitUntil{[this] { return contentReady(); }};
    StartGameFromGameType();
}

void LexigridController::Start() {
    if (DialogController* d = DialogController::instance()) {
        dialogOpenedListener_ = d->onDialogsOpened.AddListener([this](Dialog*) { isAllDialogsClosed = false; });
        dialogClosedListener_ = d->onDialogsClosed.AddListener([this](Dialog*) { isAllDialogsClosed = true; });
        subscribed_ = true;
    }
    started_ = true;
    CheckForLevelUpEvent();
}

void LexigridController::OnDisable() {
    if (!subscribed_) return;
    if (DialogController* d = DialogController::instance()) {
        d->onDialogsOpened.RemoveListener(dialogOpenedListener_);
        d->onDialogsClosed.RemoveListener(dialogClosedListener_);
    }
    subscribed_ = false;
}

void LexigridController::OnDestroy() {
    if (Data()) Save();
}

void LexigridController::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void LexigridController::OnApplicationQuit() { Save(); }

void LexigridController::Update() {
    UpdateCountdown();
    HandleBackKey();
    ClueTimer += engine::Time::deltaTime();
}

void LexigridController::UpdateCountdown() {
    if (!ActiveMode || ActiveMode->gameType != GameType::Timed) return;
    if (!isAllDialogsClosed || !isCalendarScreenClosed || ActiveBoardState != BoardState::BoardActive) return;
    // A paused app does not consume time; nor does a window without the focus.
    if (engine::Application::isPaused() || !engine::Application::isFocused()) return;
    if (UIScreenController::CurrentScreenId() != "game") return;
    TimeLeft -= static_cast<float>(engine::Time::deltaTime());
    if (TimeLeft <= 0) SetActiveBoardState(BoardState::TimesUp);
}

void LexigridController::HandleBackKey() {
    if (!engine::Input::GetBackKeyDown()) return;
    if (engine::Time::time() > dontCloseAppUntil) engine::Application::Quit();
}

// ---- Level start ----

void LexigridController::StartGameFromGameType() {
    levelStarted_ = true;
    bool timed = IsTimedModeEnabled() && engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1;
    StartNewOrSavedLevel(timed ? GameType::Timed : GameType::Normal, timed);
}

void LexigridController::StartNewOrSavedLevel(GameType gameType, bool isSequential) {
    ShowTheme(std::nullopt);
    FoundWords.Clear();
    LoadSave();
    if (!ActiveBoard || ActiveBoardState != BoardState::BoardActive) {
        StartNewLevel(Prefs::unlockedLevel(), gameType, isSequential);
        return;
    }
    ResumeActiveBoard(gameType, isSequential);
    SendViewEvent("load_game", "");
}

void LexigridController::ResumeActiveBoard(GameType gameType, bool isSequential) {
    if (!ActiveMode) ActiveMode = SelectedMode;
    if (!ActiveDifficulty) ActiveDifficulty = SelectedDifficulty;
    if (ActiveMode) {
        ActiveMode->gameType = gameType;
        ActiveMode->isSequential = isSequential;
    }
    // A level saved in the other game type may have words found out of list order: the next word to
    // find is the first one not found yet.
    if (isSequential && ActiveBoard) {
        const auto& words = ActiveBoard->usedWords;
        ActiveSeqIndex = std::clamp(ActiveSeqIndex, 0, static_cast<int32_t>(words.size()));
        while (ActiveSeqIndex < static_cast<int32_t>(words.size()) &&
               FoundWords.Contains(words[static_cast<size_t>(ActiveSeqIndex)]))
            ++ActiveSeqIndex;
    }
    SetActiveBoard(ActiveBoard);
    StartRoutine(HighlightSavedWords());
}

void LexigridController::StartNewLevel(int32_t levelNumber, GameType gameType, bool isSequential) {
    OnAppPause::ShowingRating = false;
    if (levelNumber > 0 && levelVariant == 2) {
        WordLevel wl = WordCollection::GenerateLevel(levelNumber);
        SetSelectedDifficulty(wl.difficulty);
        SetSelectedMode(0);
        const auto& rows = DifficultyInfos();
        if (wl.difficulty < 0 || wl.difficulty >= static_cast<int32_t>(rows.size())) {
            engine::Debug::LogError("[LexigridController] Level " + std::to_string(levelNumber) +
                                    " has no difficulty row.");
            return;
        }
        const DifficultyInfo& d = rows[static_cast<size_t>(wl.difficulty)];
        ThemedWordGroupItem theme = WordCollectionBigGroups::GenerateLevel(d.maxWords, d.maxWordLength);
        StartGame(GroupedWordLevel(levelNumber, 0, theme.words(), wl.difficulty, theme.themeName), gameType,
                  isSequential);
    } else if (levelNumber > 0 && levelVariant == 1) {
        StartGame(WordCollectionThemed::GenerateLevel(levelNumber), gameType, isSequential);
    } else {
        WordLevel wl = WordCollection::GenerateLevel(levelNumber);
        SetSelectedDifficulty(wl.difficulty);
        SetSelectedMode(0);
        StartCategory(gameType, wl.category, isSequential);
    }
}

void LexigridController::StartCategory(GameType gameType, int32_t categoryIndex, bool isSequential) {
    const auto& categories = WordCollection::Categories();
    if (categoryIndex < 0 || categoryIndex >= static_cast<int32_t>(categories.size())) {
        engine::Debug::LogError("[LexigridController] No category " + std::to_string(categoryIndex) + ".");
        return;
    }
    StartCategory(gameType, categories[static_cast<size_t>(categoryIndex)], isSequential);
}

void LexigridController::ClearLevel() {
    FoundWords.Clear();
    if (auto* g = characterGrid.get()) g->Clear();
    if (auto* w = wordList.get()) w->Clear();
}

void LexigridController::StartCategory(GameType gameType, const CategoryInfo& category, bool isSequential) {
    if (!SelectedDifficulty) {
        engine::Debug::LogError("[LexigridController] Cannot start a category because there is no selected difficult.");
        return;
    }
    if (!SelectedMode) {
        engine::Debug::LogError("[LexigridController] Cannot start a category because there is no selected mode.");
        return;
    }
    CategoryInfo chosen = category;  // the argument may be ActiveCategory itself
    ClearLevel();
    SetActiveMode(gameType, chosen, isSequential);
    ShowTheme(std::nullopt);
    if (ActiveMode->gameType == GameType::Timed) TimeLeft = ActiveDifficulty->timedModeStartTime;
    SendViewEvent("new_game", "");
    CreateBoard(*ActiveCategory);
}

void LexigridController::CreateBoard(const CategoryInfo& category) {
    const std::vector<std::u16string>* words = &kNoWords;
    if (LexigridData* d = Data())
        if (auto it = d->allCategoryWords.find(category.categoryName); it != d->allCategoryWords.end())
            words = &it->second;
    auto config = CategoryWordChoice::CreateConfig(*words, *ActiveDifficulty, FilterWords(), randomCharacters,
                                                   WordLengthChoiceDivider);
    StartBoardRequest(std::move(config));
}

void LexigridController::StartGame(const GroupedWordLevel& level, GameType gameType, bool isSequential) {
    ClearLevel();
    SetSelectedDifficulty(level.difficulty);
    if (!SelectedDifficulty || !SelectedMode) {
        engine::Debug::LogError("[LexigridController] Cannot start a level without a mode and a difficulty.");
        return;
    }
    SetActiveMode(gameType, std::nullopt, isSequential);
    ShowTheme(level.themeName.empty() ? std::nullopt : std::optional<std::u16string>(level.themeName));
    if (ActiveMode->gameType == GameType::Timed) TimeLeft = ActiveDifficulty->timedModeStartTime;
    SendViewEvent("new_game", "");
    auto config = std::make_shared<BoardConfig>();
    config->rowSize = ActiveDifficulty->boardRowSize;
    config->columnSize = ActiveDifficulty->boardColumnSize;
    config->words = level.words;
    config->filterWords = FilterWords();
    config->randomCharacters = randomCharacters;
    if (!level.themeName.empty()) config->themeName = level.themeName;
    StartBoardRequest(std::move(config));
}

void LexigridController::StartBoardRequest(std::shared_ptr<BoardConfig> config) {
    SetActiveBoardState(BoardState::Generating);
    uint64_t request = ++boardRequest_;
    engine::ObjectRef<LexigridController> self(this);
    BoardCreator::CreateBoardWrapper(std::move(config), [self, request](std::shared_ptr<Board> board) {
        LexigridController* c = self.get();
        // The player may have switched level or mode while this board was made.
        if (!c || request != c->boardRequest_) return;
        c->OnBoardCreated(std::move(board));
    });
    Save();
    engine::Debug::Log("Saving game after creating");
}

void LexigridController::StartDailyChallengeLevel(const std::string& dailyChallengeSavedProgressJsonString,
                                                  const std::string& dateForTrackingEvent) {
    std::optional<LevelSave::Read> saved;
    if (!dailyChallengeSavedProgressJsonString.empty()) {
        // Read first: a text that cannot be resumed changes nothing of the level in play.
        saved = LevelSave::Parse(dailyChallengeSavedProgressJsonString, SaveLimits());
        auto state = saved ? static_cast<BoardState>(saved->activeBoardState) : BoardState::None;
        const DifficultyInfo* rows = nullptr;
        if (saved && saved->selectedDifficultyIndex)
            rows = &DifficultyInfos()[static_cast<size_t>(*saved->selectedDifficultyIndex)];
        else if (SelectedDifficulty) rows = &*SelectedDifficulty;
        bool fits = !rows || (saved && saved->boardWordCount <= static_cast<size_t>(std::max(rows->maxWords, 0)));
        if (!saved || !saved->activeBoard || !fits ||
            (state != BoardState::BoardActive && state != BoardState::Completed)) {
            engine::Debug::LogWarning("[LexigridController] The daily challenge's saved progress cannot be resumed.");
            return;
        }
    }
    Save();
    levelStarted_ = true;
    FoundWords.Clear();
    std::string viewType;
    if (!saved) {
        OnAppPause::ShowingRating = false;
        WordLevel wl = WordCollection::GenerateDailyChallengeLevel();
        SetSelectedDifficulty(wl.difficulty);
        SetSelectedMode(0);
        StartCategory(GameType::DailyChallenge, wl.category, false);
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
    if (modeIndex < 0 || modeIndex >= static_cast<int32_t>(modes.size())) return;
    SelectedMode = modes[static_cast<size_t>(modeIndex)];
    SelectedModeIndex = modeIndex;
}

void LexigridController::SetSelectedDifficulty(int32_t difficultyIndex) {
    const auto& rows = DifficultyInfos();
    if (difficultyIndex < 0 || difficultyIndex >= static_cast<int32_t>(rows.size())) return;
    SelectedDifficulty = rows[static_cast<size_t>(difficultyIndex)];
    SelectedDifficultyIndex = difficultyIndex;
    selectedDifficultyRow_ = difficultyIndex;
}

void LexigridController::SetActiveMode(GameType gameType, const std::optional<CategoryInfo>& category,
                                       bool isSequential) {
    ActiveMode = SelectedMode;
    ActiveDifficulty = SelectedDifficulty;
    ActiveModeIndex = SelectedModeIndex;
    ActiveDifficultyIndex = SelectedDifficultyIndex;
    if (category) ActiveCategory = category;
    ActiveBoard.reset();
    ActiveSeqIndex = 0;
    if (SelectedMode) {
        SelectedMode->gameType = gameType;
        SelectedMode->isSequential = isSequential;
    }
}

void LexigridController::SwitchGameMode(bool isTimedModeOn) {
    ClearLevel();
    ActiveSeqIndex = 0;
    Save();
    if (isTimedModeOn) {
        StartNewOrSavedLevel(GameType::Timed, true);
        if (ActiveDifficulty) TimeLeft = ActiveDifficulty->timedModeStartTime;
    } else {
        StartNewOrSavedLevel(GameType::Normal, false);
    }
}

void LexigridController::OnWinDialogNextButtonClick() {
    if (!OnAppPause::ShowingRating) ShowGameFeatureDialog();
    bool timed = IsTimedModeEnabled() && engine::PlayerPrefs::GetInt(KEY_TIMED_MODE, 0) == 1;
    GameType type = timed ? GameType::Timed : GameType::Normal;
    if (isCurrentLevelDailyChallenge()) StartNewOrSavedLevel(type, timed);
    else StartNewLevel(Prefs::unlockedLevel(), type, timed);
}

void LexigridController::OnLoseDialogNextButtonClick() {
    ClearLevel();
    ActiveSeqIndex = 0;
    SetActiveBoardState(BoardState::BoardActive);
    if (ActiveDifficulty) TimeLeft = ActiveDifficulty->timedModeStartTime;
    Save();
    StartNewOrSavedLevel(GameType::Timed, true);
}

void LexigridController::OnCloseDailyChallenegButtonClick() {
    Save();
    StartGameFromGameType();
}

void LexigridController::ShowGameFeatureDialog() {
    DialogController* dialogs = DialogController::instance();
    if (Prefs::unlockedLevel() <= 1 || (dialogs && dialogs->IsDialogShowing()) || !dialogs) return;
    if (IsTimedModeEnabled() && !engine::ProtectedPrefs::GetBool(KEY_TIMED_MODE_INTRO_SHOWN, false))
        dialogs->ShowDialog(DialogType::TimedModeIntro, DialogShow::REPLACE_CURRENT);
    else if (IsDarkModeEnabled() && !engine::ProtectedPrefs::GetBool(KEY_DARK_MODE_INTRO_SHOWN, false))
        dialogs->ShowDialog(DialogType::DarkModeIntro, DialogShow::REPLACE_CURRENT);
}

void LexigridController::ShowTheme(const std::optional<std::u16string>& theme) {
    engine::Text* label = themeNameDisplay.get();
    if (!label) return;
    bool show = theme && !theme->empty();
    if (show) label->SetText(engine::Utf16ToUtf8(*theme));
    label->gameObject()->SetActive(show);
}

void LexigridController::CheckForLevelUpEvent() {
    constexpr int64_t kTicksPerDay = 864000000000LL;
    int64_t now = StandardModule::Utils::MoskTime::GetUtcNowTicks();
    std::string installed = engine::PlayerPrefs::GetString(KEY_INSTALL_DATE, "");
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
    if ((now - then) / kTicksPerDay < 1) return;
    StandardModule::PlayerStat stat;
    stat.type = "played_past_install_date";
    stat.SendEvent("Level Up");
    engine::PlayerPrefs::SetInt(KEY_INSTALL_EVENT_SENT, 1);
}

void LexigridController::SendViewEvent(const std::string& type, const std::string& dateForTrackingEvent) {
    StandardModule::PlayerStat stat;
    stat.type = type;
    if (ActiveMode && ActiveMode->gameType == GameType::Timed) {
        stat.game_mode = "timed";
        stat.score = ActiveDifficulty ? static_cast<int>(ActiveDifficulty->timedModeStartTime) : 0;
    } else if (ActiveMode && ActiveMode->gameType == GameType::DailyChallenge) {
        stat.game_mode = "daily_challenge_" + dateForTrackingEvent;
    }
    stat.SendEvent("View");
}

// ---- Board and words ----

int LexigridController::SortWordsByLength(const std::u16string& x, const std::u16string& y) {
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

int LexigridController::SortWordsAlphabetically(const std::u16string& x, const std::u16string& y) {
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return static_cast<int>(x[i]) - static_cast<int>(y[i]);
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

void LexigridController::SortWordsRandomly(std::vector<std::u16string>& words) {
    for (size_t i = words.size(); i > 1; --i) {
        auto j = static_cast<size_t>(WordRandom::Range(static_cast<int32_t>(i)));
        std::swap(words[i - 1], words[j]);
    }
}

void LexigridController::OnBoardCreated(std::shared_ptr<Board> board) {
    if (!board) {
        engine::Debug::LogError("[LexigridController] Failed to create board.");
        SetActiveBoardState(BoardState::None);
        return;
    }
    SortType sort = ActiveMode ? ActiveMode->sortType : SortType::Alphabetical;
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
    ActiveBoard = std::move(board);
    if (auto* g = characterGrid.get()) g->Setup(ActiveBoard);
    if (auto* w = wordList.get()) w->Setup(ActiveBoard);
    SetActiveBoardState(BoardState::BoardActive);
}

void LexigridController::SetActiveBoardState(BoardState state) {
    ActiveBoardState = state;
    ClueTimer = 0;
    OnBoardStateChanged.Invoke();
}

std::u16string LexigridController::OnWordHold(Position start, Position end) const {
    std::u16string letters;
    if (!ActiveBoard) return letters;
    int dr = (end.row > start.row) - (end.row < start.row), dc = (end.col > start.col) - (end.col < start.col);
    int n = std::max(std::abs(end.row - start.row), std::abs(end.col - start.col)) + 1;
    for (int k = 0; k < n; ++k) {
        int r = start.row + k * dr, c = start.col + k * dc;
        if (!ActiveBoard->Contains(r, c)) break;
        letters += ActiveBoard->At(r, c);
    }
    return letters;
}

std::optional<std::u16string> LexigridController::OnWordSelected(Position start, Position end,
                                                                 engine::Color highlightColour) {
    if (!ActiveBoard) return std::nullopt;
    std::u16string forward = OnWordHold(start, end);
    std::u16string backward(forward.rbegin(), forward.rend());
    auto matches = [&](const std::u16string& word) {
        return (word == forward && !FoundWords.Contains(forward)) ||
               (word == backward && !FoundWords.Contains(backward));
    };
    const auto& words = ActiveBoard->usedWords;
    if (!IsSequentialMode()) {
        for (const auto& word : words)
            if (matches(word)) {
                std::u16string found = word;
                SetWordFound(found, highlightColour);
                return found;
            }
        return std::nullopt;
    }
    if (ActiveSeqIndex < 0 || ActiveSeqIndex >= static_cast<int32_t>(words.size())) return std::nullopt;
    std::u16string word = words[static_cast<size_t>(ActiveSeqIndex)];
    if (!matches(word)) return std::nullopt;
    SetWordFound(word, highlightColour);
    ++ActiveSeqIndex;
    return word;
}

size_t LexigridController::DistinctWordCount() const {
    if (!ActiveBoard) return 0;
    return std::set<std::u16string>(ActiveBoard->usedWords.begin(), ActiveBoard->usedWords.end()).size();
}

void LexigridController::SetWordFound(const std::u16string& word, engine::Color highlightColour) {
    FoundWords.Add(word);
    if (auto* w = wordList.get()) w->SetWordFound(word, false, highlightColour);
    ClueTimer = 0;
    if (IsTimedMode() && ActiveDifficulty) TimeLeft += ActiveDifficulty->timedModeFoundBouns;
    OnWordFound.Invoke();
    // Distinct words: a board that lists a word twice can still be completed.
    if (ActiveBoard && FoundWords.size() >= DistinctWordCount()) SetActiveBoardState(BoardState::Completed);
}

engine::Routine LexigridController::HighlightSavedWords() {
    co_await engine::WaitForEndOfFrame{};
    CharacterGrid* grid = characterGrid.get();
    if (!grid || !ActiveBoard) co_return;
    std::shared_ptr<Board> board = ActiveBoard;
    for (const auto& word : FoundWords.inOrder()) {
        engine::Color colour = grid->GetNextHighlightColour();
        if (auto* w = wordList.get()) w->SetWordFound(word, true, colour);
        for (const auto& p : board->wordPlacements) {
            if (!p || p->word != word) continue;
            auto last = static_cast<int32_t>(p->word.size()) - 1;
            Position start = p->startingPosition;
            Position end(start.row + last * p->verticalDirection, start.col + last * p->horizontalDirection);
            grid->HighlightWord(start, end, false, colour, false);
        }
    }
}

// ---- Save and restore ----

LevelSave LexigridController::CurrentSave() const {
    LevelSave s;
    const auto& rows = DifficultyInfos();
    s.selectedModeIndex = SelectedMode ? SelectedModeIndex : 0;
    s.selectedDifficultyIndex =
        SelectedDifficulty ? (selectedDifficultyRow_ >= 0 && selectedDifficultyRow_ < static_cast<int32_t>(rows.size())
                                  ? selectedDifficultyRow_
                                  : -1)
                           : 0;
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

void LexigridController::Save() {
    // Quitting while the word content still loads must not replace the saved level with an empty one.
    if (!levelStarted_) return;
    LevelSave s = CurrentSave();
    if (isCurrentLevelDailyChallenge()) {
        OnDailyChallengeProgressSaved.Invoke(s.ToJson());
        return;
    }
    std::string error;
    if (!LevelSaveFile::Write(SaveFilePath(), s.ToCompactJson(), &error))
        engine::Debug::LogError("exception occured while saving game : " + error);
}

LevelSave::Limits LexigridController::SaveLimits() const {
    return {static_cast<int32_t>(ModeInfos().size()), static_cast<int32_t>(DifficultyInfos().size()),
            static_cast<int32_t>(WordCollection::Categories().size())};
}

void LexigridController::LoadSave() {
    std::filesystem::path path = SaveFilePath();
    std::error_code ec;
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
    if (save.selectedModeIndex) SelectedMode = modes[static_cast<size_t>(*save.selectedModeIndex)];
    if (save.selectedDifficultyIndex) {
        SelectedDifficulty = rows[static_cast<size_t>(*save.selectedDifficultyIndex)];
        selectedDifficultyRow_ = *save.selectedDifficultyIndex;
    }
    if (save.activeModeIndex) ActiveMode = modes[static_cast<size_t>(*save.activeModeIndex)];
    if (save.activeDifficultyIndex) ActiveDifficulty = rows[static_cast<size_t>(*save.activeDifficultyIndex)];
    if (save.activeCategoryIndex)
        ActiveCategory = WordCollection::Categories()[static_cast<size_t>(*save.activeCategoryIndex)];
    ActiveBoardState = static_cast<BoardState>(save.activeBoardState);
    ActiveSeqIndex = save.activeSeqIndex;
    LevelsToStartBeforeAd = save.levelsToStartBeforeAd;
    if (save.timeLeft) TimeLeft = *save.timeLeft;
    else if (ActiveDifficulty) TimeLeft = ActiveDifficulty->timedModeStartTime;
    ShowTheme(save.levelTheme);
    if (save.boardIsNull || !save.activeBoard) {
        for (const auto& w : save.foundWords) FoundWords.Add(w);
        if (!save.boardIsNull) engine::Debug::LogWarning("[LexigridController] The saved board is unusable.");
        return;
    }
    // Only words of the saved board count as found, or the level could end before it is played.
    const auto& used = save.activeBoard->usedWords;
    for (const auto& w : save.foundWords)
        if (std::find(used.begin(), used.end(), w) != used.end()) FoundWords.Add(w);
    if (SelectedDifficulty && save.boardWordCount > static_cast<size_t>(std::max(SelectedDifficulty->maxWords, 0)))
        return;
    ActiveBoard = save.activeBoard;
}

}  // namespace lexigrid
