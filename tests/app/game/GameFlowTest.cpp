#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ads/GameAdManager.h"
#include "app/MainScene.h"
#include "daily/CalendarIOManager.h"
#include "daily/DailyChallengeController.h"
#include "daily/DailyChallengeKey.h"
#include "daily/GameSettings.h"
#include "engine/base/JobSystem.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "engine/input/Button.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/RemoteValues.h"
#include "framework/TrustedClock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/BoardSolver.h"
#include "play/CalendarLayoutView.h"
#include "play/CharacterGrid.h"
#include "play/CharacterGridItem.h"
#include "play/DailyChallenge.h"
#include "play/DebugPanel.h"
#include "play/DialogController.h"
#include "play/GridKeyboardControl.h"
#include "play/HintController.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"
#include "play/ScreenOrientation.h"
#include "play/ThemeController.h"
#include "play/UIGameScreen.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "services/EventStore.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"

#include <nlohmann/json.hpp>

using namespace engine;
using namespace lexigrid;

namespace {

// The middle of a control on the canvas, whatever its pivot.
Vector2 Centre(RectTransform* rt) { return rt->LocalToCanvas().TransformPoint(rt->rect().center()); }

// One run of the game on a data folder: boots the main scene with the headless platform.
class Game {
public:
    explicit Game(const std::filesystem::path& dataFolder, bool timed = false) : host_(Options()), timed_(timed) {
        Application::SetPersistentDataPath(dataFolder);
        host_.SetPlatform(&platform_);
        if (timed) {
            PlayerPrefs::SetInt(LexigridController::KEY_TIMED_MODE, 1);
            StandardModule::RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", 1);
        }
        MainScene::Register();
        host_.Boot(MainScene::kName);
    }
    ~Game() { StandardModule::RemoteValues::DebugOverrides().Clear(); }

    static HeadlessHost::Options Options() {
        HeadlessHost::Options o;
        o.temporaryDataFolder = false;
        return o;
    }

    LexigridController& controller() { return *LexigridController::Current(); }
    platform::HeadlessPlatform& platform() { return platform_; }
    HeadlessHost& host() { return host_; }

    // Frames until the condition holds; board generation runs on worker threads in real time.
    bool Until(const std::function<bool()>& condition, int frames = 2000) {
        return host_.StepUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                return condition();
            },
            frames);
    }
    bool UntilActive() {
        return Until([&] { return controller().level.ActiveBoardState == BoardState::BoardActive; });
    }
    // Delivers every queued input.
    void Flush() {
        while (platform_.pendingFrames() > 1) host_.Step();
        host_.Step(2);
    }
    void DragNextWord() {
        auto drag = BoardSolver::NextWord(controller());
        ASSERT_TRUE(drag);
        platform_.Drag(drag->from, drag->to, 6);
        Flush();
    }
    // A press in the middle of a control, as a player would.
    void Click(GameObject* control) {
        ASSERT_TRUE(control);
        Canvas::UpdateAllLayouts();
        Vector2 p = Centre(control->GetComponent<RectTransform>());
        platform_.PointerDown(p);
        platform_.NextFrame();
        platform_.PointerUp(p);
        platform_.NextFrame();
        Flush();
    }
    Dialog* CurrentDialog() {
        DialogController* d = DialogController::instance();
        return d ? d->current.get() : nullptr;
    }
    // Waits for a dialog of that kind and presses its button, as a player would.
    bool PressDialogButton(DialogType type) {
        if (!Until(
                [&] { return CurrentDialog() && CurrentDialog()->dialogType == type && CurrentDialog()->isShowing; }))
            return false;
        host_.RunFor(0.5);  // the show animation
        auto* button = CurrentDialog()->gameObject()->GetComponentInChildren<Button>();
        if (!button) return false;
        Canvas::UpdateAllLayouts();
        Vector2 p = Centre(button->GetComponent<RectTransform>());
        platform_.PointerDown(p);
        platform_.NextFrame();
        platform_.PointerUp(p);
        platform_.NextFrame();
        Flush();
        return true;
    }

private:
    HeadlessHost host_;
    // A small picture: the frames are drawn, but the tests read state, not pixels.
    platform::HeadlessPlatform platform_{platform::HeadlessPlatform::Options{270, 480}};
    bool timed_;
};

std::filesystem::path FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lexigrid-game-XXXXXX").string();
    EXPECT_TRUE(mkdtemp(pattern.data()));
    return pattern;
}

// The event store commits on a thread of its own into the data folder: it is let go (which writes
// what is queued and stops that thread) before the folder is removed, and the next game's events go
// to a store in that game's folder.
void RemoveFolder(const std::filesystem::path& folder) {
    services::EventStore::SetInstance(nullptr);
    std::filesystem::remove_all(folder);
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(GameFlow, DraggingEveryWordCompletesTheLevel) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        EXPECT_EQ(Prefs::unlockedLevel(), 0);
        size_t words = c.level.ActiveBoard->usedWords.size();
        ASSERT_GT(words, 0u);
        for (size_t i = 0; i < words; ++i) {
            game.DragNextWord();
            EXPECT_EQ(c.level.FoundWords.size(), i + 1);
        }
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::Completed);
        auto first = c.level.ActiveBoard;
        // Refreshing the screen again does not announce (and count) the result twice.
        auto* screen = FindObjectOfType<UIGameScreen>();
        ASSERT_TRUE(screen);
        screen->UpdateUI();
        screen->OnShowing();
        game.host().RunFor(1.5);
        // The win dialog counts the level; its button starts the next one.
        ASSERT_TRUE(game.PressDialogButton(DialogType::Win));
        EXPECT_EQ(Prefs::unlockedLevel(), 1);
        ASSERT_TRUE(game.UntilActive());
        EXPECT_NE(c.level.ActiveBoard, first);
        EXPECT_EQ(c.level.FoundWords.size(), 0u);
        EXPECT_EQ(game.CurrentDialog(), nullptr);
    }
    RemoveFolder(folder);
}

// Started without the start-up scene, a regular level still draws its theme and its words from the
// big word groups, and the groups are read once.
TEST(GameFlow, RegularLevelShowsItsThemeAndItsWords) {
    auto folder = FreshFolder();
    JobSystem::CompleteAll();
    WordCollectionBigGroups::SetBigGroups({});
    Application::SetPersistentDataPath(folder);
    Prefs::SetUnlockedLevel(5);
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        EXPECT_EQ(game.host().CountLogs("word groups loaded"), 1);
        LexigridController& c = game.controller();
        ASSERT_TRUE(c.themeNameDisplay);
        EXPECT_TRUE(c.themeNameDisplay->gameObject()->activeSelf());
        const std::u16string theme = Utf8ToUtf16(c.themeNameDisplay->text());
        const auto groups = WordCollectionBigGroups::BigGroups();
        auto group = std::find_if(groups->begin(), groups->end(), [&](const auto& g) { return g.first == theme; });
        ASSERT_NE(group, groups->end()) << c.themeNameDisplay->text();
        ASSERT_GT(c.level.ActiveBoard->usedWords.size(), 0u);
        for (const auto& word : c.level.ActiveBoard->usedWords)
            EXPECT_NE(std::find(group->second.begin(), group->second.end(), word), group->second.end());
    }
    RemoveFolder(folder);
}

TEST(GameFlow, KeyboardMarksFirstAndLastLetter) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        auto* keys = c.characterGrid->GetComponent<GridKeyboardControl>();
        ASSERT_TRUE(keys);
        auto press = [&](KeyCode k, int times = 1) {
            for (int i = 0; i < times; ++i) {
                game.platform().KeyDown(k);
                game.platform().NextFrame();
            }
            game.Flush();
        };
        // Escape during a selection cancels it without quitting.
        press(KeyCode::Return);
        EXPECT_TRUE(c.characterGrid->isSelecting);
        press(KeyCode::Escape);
        EXPECT_FALSE(c.characterGrid->isSelecting);
        EXPECT_FALSE(Application::IsQuitRequested());
        size_t words = c.level.ActiveBoard->usedWords.size();
        while (c.level.ActiveBoardState == BoardState::BoardActive) {
            auto drag = BoardSolver::NextWord(c);
            ASSERT_TRUE(drag);
            auto moveTo = [&](Position p) {
                int dr = p.row - keys->cursorRow, dc = p.col - keys->cursorCol;
                press(dr > 0 ? KeyCode::DownArrow : KeyCode::UpArrow, std::abs(dr));
                press(dc > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow, std::abs(dc));
            };
            moveTo(drag->first);
            press(KeyCode::Space);
            moveTo(drag->last);
            size_t before = c.level.FoundWords.size();
            press(KeyCode::Return);
            ASSERT_EQ(c.level.FoundWords.size(), before + 1) << "word " << before;
        }
        EXPECT_EQ(c.level.FoundWords.size(), words);
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::Completed);
    }
    RemoveFolder(folder);
}

// The arrow keys show where the cursor stands before anything is marked.
TEST(GameFlow, KeyboardCursorIsDrawnOnItsCell) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        auto* keys = c.characterGrid->GetComponent<GridKeyboardControl>();
        ASSERT_TRUE(keys);
        EXPECT_FALSE(keys->cursorImage && keys->cursorImage->gameObject()->activeInHierarchy());
        for (KeyCode k : {KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::DownArrow}) {
            game.platform().KeyDown(k);
            game.platform().NextFrame();
        }
        game.Flush();
        ASSERT_TRUE(keys->cursorImage);
        EXPECT_TRUE(keys->cursorImage->gameObject()->activeInHierarchy());
        auto* cell = c.characterGrid->ItemAt(1, 2)->GetComponent<RectTransform>();
        EXPECT_EQ(keys->cursorImage->rectTransform()->anchoredPosition(), cell->anchoredPosition());
        if (const char* shot = std::getenv("LEXIGRID_CURSOR_SHOT")) game.platform().SaveScreenshot(shot);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, TimedGameRunsOutAndStopsWhilePausedOrUnfocused) {
    auto folder = FreshFolder();
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        ASSERT_TRUE(c.IsTimedMode());
        ASSERT_TRUE(c.IsSequentialMode());
        float start = c.level.ActiveDifficulty->timedModeStartTime;
        EXPECT_FLOAT_EQ(c.level.TimeLeft, start);
        game.host().RunFor(1.0);
        EXPECT_NEAR(c.level.TimeLeft, start - 1.0f, 0.05f);
        // Only the word the list shows counts in the timed game.
        ASSERT_GE(c.level.ActiveBoard->usedWords.size(), 2u);
        EXPECT_EQ(c.wordList->currentSequentialWord(), c.level.ActiveBoard->usedWords[0]);
        float before = c.level.TimeLeft;
        game.DragNextWord();
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        EXPECT_NEAR(c.level.TimeLeft, before + c.level.ActiveDifficulty->timedModeFoundBouns, 0.2f);
        EXPECT_EQ(c.wordList->currentSequentialWord(), c.level.ActiveBoard->usedWords[1]);

        // A dialog stops the clock too.
        float held = c.level.TimeLeft;
        ASSERT_TRUE(DialogController::instance()->ShowDialog(DialogType::HowtoPlay, DialogShow::STACK));
        game.host().RunFor(1.0);
        EXPECT_FLOAT_EQ(c.level.TimeLeft, held);
        DialogController::instance()->CloseCurrentDialog();
        game.host().Step(2);
        held = c.level.TimeLeft;
        game.host().Pause(true);
        game.host().RunFor(2.0);
        EXPECT_FLOAT_EQ(c.level.TimeLeft, held);
        game.host().Pause(false);
        Application::SetFocused(false);
        game.host().RunFor(2.0);
        EXPECT_FLOAT_EQ(c.level.TimeLeft, held);
        Application::SetFocused(true);

        auto board = c.level.ActiveBoard;
        game.host().SetFrameSeconds(0.25);  // a long wait in few frames
        game.host().RunFor(c.level.TimeLeft + 0.5);
        game.host().SetFrameSeconds(1.0 / 60);
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::TimesUp);
        EXPECT_EQ(c.TimeLeftInSeconds(), 0);
        // The lose dialog's next: the same board again, from the start with the full time.
        game.host().SetFrameSeconds(1.0 / 60);
        ASSERT_TRUE(game.PressDialogButton(DialogType::Lose));
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::BoardActive);
        EXPECT_EQ(c.level.ActiveBoard->boardCharacters, board->boardCharacters);
        EXPECT_EQ(c.level.FoundWords.size(), 0u);
        EXPECT_NEAR(c.level.TimeLeft, start, 0.2f);  // full again, running since the press
        EXPECT_EQ(Prefs::unlockedLevel(), 0);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, PausedLevelResumesInTheNextRun) {
    auto folder = FreshFolder();
    std::vector<std::vector<char16_t>> letters;
    std::vector<std::u16string> found;
    float timeLeft = 0;
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        game.DragNextWord();
        game.DragNextWord();
        game.host().RunFor(0.5);
        game.host().Pause(true);  // the app goes to the background: the level is saved
        letters = c.level.ActiveBoard->boardCharacters;
        found = c.level.FoundWords.inOrder();
        timeLeft = c.level.TimeLeft;
        ASSERT_EQ(found.size(), 2u);
    }
    std::string saved = Slurp(folder / "save_data.json");
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        ASSERT_TRUE(game.host().HasLog("FOUND SAVE - RESUME GAME"));
        LexigridController& c = game.controller();
        EXPECT_EQ(c.level.ActiveBoard->boardCharacters, letters);
        EXPECT_EQ(c.level.FoundWords.inOrder(), found);
        EXPECT_FLOAT_EQ(c.level.TimeLeft, timeLeft);
        game.host().Step(2);
        // The bars are back over the found words, in order, and the list shows the third word.
        EXPECT_EQ(c.characterGrid->highlights.size(), 2u);
        EXPECT_EQ(c.wordList->currentSequentialWord(), c.level.ActiveBoard->usedWords[2]);
        EXPECT_EQ(c.level.ActiveSeqIndex, 2);
    }
    EXPECT_FALSE(saved.empty());
    RemoveFolder(folder);
}

TEST(GameFlow, UnreadableSaveIsMovedAsideAndANewLevelStarts) {
    auto folder = FreshFolder();
    {
        std::ofstream(folder / "save_data.json") << "not a save {";
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        EXPECT_TRUE(std::filesystem::exists(folder / "save_data.json.unreadable-1"));
        EXPECT_EQ(Slurp(folder / "save_data.json.unreadable-1"), "not a save {");
    }
    RemoveFolder(folder);
}

// A save whose letters no longer spell a placed word could never be finished: it is moved aside and a
// new board starts; a daily text like it counts as no progress for its date.
TEST(GameFlow, ASaveThatNoLongerSpellsItsWordsIsNotResumed) {
    auto folder = FreshFolder();
    std::string damaged;
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        game.host().Quit();
    }
    {
        auto save = nlohmann::json::parse(Slurp(folder / "save_data.json"));
        auto& cells = save["ActiveBoard"]["boardCharacters"];
        const auto& first = save["ActiveBoard"]["wordPlacements"][0];
        const std::string start = first["startingPosition"];
        const int row = std::stoi(start), col = std::stoi(start.substr(start.find('-') + 1));
        cells[row][col] = 0x2603;  // a snowman where the word's first letter stood
        damaged = save.dump();
        std::ofstream(folder / "save_data.json") << damaged;
    }
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        EXPECT_TRUE(game.host().HasLog("holds a damaged board"));
        EXPECT_TRUE(std::filesystem::exists(folder / "save_data.json.unreadable-1"));
        LexigridController& c = game.controller();
        for (const auto& row : c.level.ActiveBoard->boardCharacters)
            EXPECT_EQ(std::count(row.begin(), row.end(), u'\u2603'), 0);

        c.StartDailyChallengeLevel(damaged, "2027-01-04");
        EXPECT_TRUE(game.host().HasLog("the date starts afresh"));
        EXPECT_TRUE(c.isCurrentLevelDailyChallenge());
        ASSERT_TRUE(game.UntilActive());
        EXPECT_EQ(c.level.FoundWords.size(), 0u);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, LateBoardForAnEarlierRequestIsDropped) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        // Two requests in a row: only the second one's board may arrive.
        c.StartNewLevel(0, GameType::Normal, false);
        c.StartNewLevel(3, GameType::Normal, false);
        ASSERT_TRUE(game.UntilActive());
        auto board = c.level.ActiveBoard;
        game.host().RunFor(1.0);
        EXPECT_EQ(c.level.ActiveBoard, board);
        EXPECT_EQ(c.level.ActiveDifficulty->boardRowSize, board->rowSize);
    }
    RemoveFolder(folder);
}

namespace {

// A hand-made board: "cat" along row 0, "dog" backwards along row 1, "cat" listed twice, "aba" a palindrome
// down column 3.
std::shared_ptr<Board> HandBoard() {
    auto b = std::make_shared<Board>(3, 4);
    b->boardCharacters = {{u'c', u'a', u't', u'a'}, {u'g', u'o', u'd', u'b'}, {u'x', u'y', u'z', u'a'}};
    b->usedWords = {u"cat", u"dog", u"cat", u"aba"};
    b->wordPlacements = {std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1),
                         std::make_shared<WordPlacement>(u"dog", Position(1, 2), 0, -1),
                         std::make_shared<WordPlacement>(u"cat", Position(0, 0), 0, 1),
                         std::make_shared<WordPlacement>(u"aba", Position(0, 3), 1, 0)};
    return b;
}

}  // namespace

TEST(GameFlow, SelectionsAreJudgedByEitherReadingAndCompleteOnDistinctWords) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        c.level.ActiveMode->isSequential = false;
        c.SetActiveBoard(HandBoard());
        const Color colour = Color::White();
        struct Case {
            Position from, to;
            const char16_t* found;  // null: a miss
        };
        const std::vector<Case> cases = {
            {{1, 0}, {1, 2}, u"dog"},   // read backwards
            {{1, 2}, {1, 0}, nullptr},  // the same word again, either way
            {{0, 0}, {0, 1}, nullptr},  // part of a word
            {{2, 3}, {0, 3}, u"aba"},   // a palindrome from its other end
            {{0, 2}, {0, 0}, u"cat"},   // backwards; its second listing counts as the same word
        };
        for (const auto& k : cases) {
            auto got = c.OnWordSelected(k.from, k.to, colour);
            if (k.found) EXPECT_EQ(got, std::u16string(k.found));
            else EXPECT_FALSE(got);
        }
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::Completed);

        // Sequential: only the word the list shows counts; with one word left the list ends empty.
        c.level.ActiveMode->isSequential = true;
        c.level.FoundWords.Clear();
        c.SetActiveBoard(HandBoard());
        EXPECT_EQ(c.wordList->currentSequentialWord(), u"cat");
        EXPECT_FALSE(c.OnWordSelected({1, 2}, {1, 0}, colour));  // dog is listed, but not yet its turn
        EXPECT_EQ(c.OnWordSelected({0, 0}, {0, 2}, colour), std::u16string(u"cat"));
        EXPECT_EQ(c.wordList->currentSequentialWord(), u"dog");
        EXPECT_EQ(c.OnWordSelected({1, 2}, {1, 0}, colour), std::u16string(u"dog"));
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::BoardActive);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, DarkModeRecoloursTheLevelInPlace) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        game.DragNextWord();
        auto board = c.level.ActiveBoard;
        auto* cell = c.characterGrid->ItemAt(0, 0);
        EXPECT_EQ(cell->characterText->color().r, 0);
        c.DarkMode = true;
        c.ThemeControl->UpdateTheme();
        EXPECT_EQ(cell->characterText->color().r, 1);
        EXPECT_EQ(c.level.ActiveBoard, board);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        EXPECT_EQ(c.characterGrid->highlights.size(), 1u);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, DailyChallengeKeepsItsProgressApartFromTheRegularSave) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        game.DragNextWord();
        c.Save();
        std::string regular = Slurp(folder / "save_data.json");

        c.StartDailyChallengeLevel("", "2026-12-23");
        ASSERT_TRUE(game.UntilActive());
        EXPECT_TRUE(c.isCurrentLevelDailyChallenge());
        auto board = c.level.ActiveBoard;
        game.DragNextWord();
        c.Save();
        auto* dailyStore = StandardModule::DailyChallengeController::Instance();
        const std::string daily = dailyStore->GetSavedChallenge(dailyStore->GetCurrentDailyChallengeKey());
        ASSERT_FALSE(daily.empty());
        EXPECT_EQ(Slurp(folder / "save_data.json"), regular);  // a daily never overwrites the regular save

        // Back to the regular game, then the day's progress again from its text.
        c.OnCloseDailyChallenegButtonClick();
        ASSERT_TRUE(game.UntilActive());
        EXPECT_FALSE(c.isCurrentLevelDailyChallenge());
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        std::string text = daily;
        c.StartDailyChallengeLevel(text, "2026-12-23");
        EXPECT_TRUE(c.isCurrentLevelDailyChallenge());
        EXPECT_EQ(c.level.ActiveBoard->boardCharacters, board->boardCharacters);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);

        // A daily text that is not usable resumes nothing.
        c.OnCloseDailyChallenegButtonClick();
        ASSERT_TRUE(game.UntilActive());
        auto regularBoard = c.level.ActiveBoard;
        c.StartDailyChallengeLevel("{\"SelectedModeIndex\":0,\"ActiveBoard\":{\"rowSize\":-3}}", "2026-12-23");
        EXPECT_EQ(c.level.ActiveBoard, regularBoard);
        EXPECT_FALSE(c.isCurrentLevelDailyChallenge());
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::BoardActive);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, SettingsButtonOpensTheSettingsDialog) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        GameObject* button = GameObject::Find("settings_button");
        ASSERT_TRUE(button);
        Canvas::UpdateAllLayouts();
        Vector2 p = Centre(button->GetComponent<RectTransform>());
        game.platform().PointerDown(p);
        game.platform().NextFrame();
        game.platform().PointerUp(p);
        game.platform().NextFrame();
        game.Flush();
        ASSERT_TRUE(game.CurrentDialog());
        EXPECT_EQ(game.CurrentDialog()->dialogType, DialogType::Pause);
        EXPECT_FALSE(game.controller().isAllDialogsClosed);
    }
    RemoveFolder(folder);
}

namespace {

nlohmann::json SavedLevel(const std::filesystem::path& folder) {
    return nlohmann::json::parse(Slurp(folder / "save_data.json"), nullptr, false);
}

}  // namespace

// A resumed level keeps playing on its own difficulty row: saving it again writes that row, and a
// retry runs on its time.
TEST(GameFlow, ResumedLevelKeepsItsDifficultyRow) {
    auto folder = FreshFolder();
    int32_t row = 0;
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        c.StartNewLevel(60, GameType::Normal, false);
        ASSERT_TRUE(game.UntilActive());
        row = c.level.ActiveDifficultyIndex;
        ASSERT_GT(row, 0);
        game.host().Quit();
    }
    for (int run = 0; run < 2; ++run) {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        ASSERT_TRUE(game.host().HasLog("FOUND SAVE - RESUME GAME"));
        EXPECT_EQ(game.controller().level.ActiveDifficultyIndex, row) << "run " << run;
        game.host().Quit();
        EXPECT_EQ(SavedLevel(folder)["ActiveDifficultyIndex"], row) << "run " << run;
    }
    RemoveFolder(folder);
}

// A level saved in the normal game (no time on its clock) and resumed in the timed game starts with its
// row's full time instead of being lost at once.
TEST(GameFlow, NormalSaveResumedTimedGetsTheFullTime) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        game.host().Quit();
    }
    ASSERT_EQ(SavedLevel(folder)["TimeLeft"], 0);
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        EXPECT_FLOAT_EQ(c.level.TimeLeft, c.level.StartTime());
        EXPECT_GT(c.level.TimeLeft, 0);
        game.host().RunFor(1.0);
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::BoardActive);
        EXPECT_LT(c.level.TimeLeft, c.level.StartTime());
    }
    RemoveFolder(folder);
}

// A level won is counted exactly once, whether the game is left before the win dialog comes up, while
// it is open, or not at all; a completed save is not resumed.
TEST(GameFlow, WonLevelCountsOnceHoweverTheGameIsLeft) {
    enum class Leave { BeforeTheDialog, WithTheDialogOpen, PauseBeforeTheDialog };
    for (Leave leave : {Leave::BeforeTheDialog, Leave::WithTheDialogOpen, Leave::PauseBeforeTheDialog}) {
        SCOPED_TRACE(static_cast<int>(leave));
        auto folder = FreshFolder();
        {
            Game game(folder);
            ASSERT_TRUE(game.UntilActive());
            LexigridController& c = game.controller();
            ASSERT_EQ(Prefs::unlockedLevel(), 0);
            while (c.level.ActiveBoardState == BoardState::BoardActive) game.DragNextWord();
            ASSERT_EQ(c.level.ActiveBoardState, BoardState::Completed);
            if (leave == Leave::WithTheDialogOpen) {
                game.host().RunFor(1.5);
                ASSERT_TRUE(game.CurrentDialog() && game.CurrentDialog()->dialogType == DialogType::Win);
                EXPECT_EQ(Prefs::unlockedLevel(), 1);
            }
            if (leave == Leave::PauseBeforeTheDialog) {
                game.host().Pause(true);
                game.host().Pause(false);
                game.host().RunFor(1.5);  // the dialog still comes up, and counts nothing more
                ASSERT_TRUE(game.CurrentDialog() && game.CurrentDialog()->dialogType == DialogType::Win);
            }
            game.host().Quit();
            EXPECT_EQ(Prefs::unlockedLevel(), 1);
        }
        {
            Game game(folder);
            ASSERT_TRUE(game.UntilActive());
            EXPECT_EQ(Prefs::unlockedLevel(), 1);
        }
        RemoveFolder(folder);
    }
}

// A found word's effects come in one order: the word list, the clue timer, the clock's bonus, the
// found-word notification, then completion.
TEST(GameFlow, FoundWordEffectsComeInOrder) {
    auto folder = FreshFolder();
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        c.ClueTimer = 5;
        const float before = c.level.TimeLeft;
        std::vector<std::string> seen;
        c.OnWordFound.AddListener([&] {
            seen.push_back("found");
            // The list has moved past the word.
            EXPECT_NE(c.wordList->currentSequentialWord(), c.level.FoundWords.inOrder().back());
            EXPECT_EQ(c.ClueTimer, 0);
            EXPECT_GT(c.level.TimeLeft, before);
            EXPECT_EQ(c.level.ActiveBoardState, BoardState::BoardActive);
        });
        c.OnBoardStateChanged.AddListener([&] { seen.push_back("state"); });
        while (c.level.ActiveBoardState == BoardState::BoardActive) game.DragNextWord();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.back(), "state");
        EXPECT_EQ(seen[seen.size() - 2], "found");
    }
    RemoveFolder(folder);
}

// A debug run: F12 shows the tester's panel, which starts level 50 with level 50's grid (the player's level
// stays until Keep) and moves the trusted clock by a day.
TEST(GameFlow, DebugPanelJumpsToALevelAndMovesTheClock) {
    auto folder = FreshFolder();
    DebugPanel::enabled = true;
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        auto* panel = FindObjectOfType<DebugPanel>();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->isShown());
        game.platform().KeyDown(KeyCode::F12);
        game.Flush();
        ASSERT_TRUE(panel->isShown());
        auto press = [&](const std::string& name) {
            GameObject* button = GameObject::Find("button " + name);
            ASSERT_TRUE(button) << name;
            Canvas::UpdateAllLayouts();
            Vector2 p = Centre(button->GetComponent<RectTransform>());
            game.platform().PointerDown(p);
            game.platform().NextFrame();
            game.platform().PointerUp(p);
            game.platform().NextFrame();
            game.Flush();
        };
        const int32_t level = Prefs::unlockedLevel();
        for (int i = 0; i < 5; ++i) press("+10");
        press("-1");
        EXPECT_EQ(panel->levelToJump, 50);
        const auto first = game.controller().level.ActiveBoard;
        press("Play");
        ASSERT_TRUE(game.Until([&] {
            return game.controller().level.ActiveBoardState == BoardState::BoardActive &&
                   game.controller().level.ActiveBoard != first;
        }));
        const DifficultyInfo& row =
            game.controller().DifficultyInfos().at(WordCollection::GenerateLevel(50).difficulty);
        EXPECT_EQ(game.controller().level.ActiveBoard->rowSize, row.boardRowSize);
        EXPECT_EQ(game.controller().level.ActiveBoard->columnSize, row.boardColumnSize);
        EXPECT_EQ(Prefs::unlockedLevel(), level);  // not stored without Keep
        // The jumped level is neither saved as the level in progress nor counted as the player's win.
        const std::string saved = Slurp(folder / "save_data.json");
        game.controller().Save();
        EXPECT_EQ(Slurp(folder / "save_data.json"), saved);
        while (game.controller().level.ActiveBoardState == BoardState::BoardActive) game.controller().ShowHint();
        game.controller().CountWin();
        EXPECT_EQ(Prefs::unlockedLevel(), level);
        press("Keep");
        EXPECT_EQ(Prefs::unlockedLevel(), 50);
        EXPECT_FALSE(game.controller().debugLevelInPlay);

        // An experiment override holds for this run only until the tester stores it.
        using StandardModule::RemoteValues;
        const auto algo = std::find(panel->experiments.begin(), panel->experiments.end(), "wordPlacementAlgo");
        ASSERT_NE(algo, panel->experiments.end());
        while (panel->experiments[panel->experimentIndex] != "wordPlacementAlgo") press(">");
        const int32_t value = RemoteValues::Experiment("wordPlacementAlgo");
        press("+");
        EXPECT_EQ(RemoteValues::Experiment("wordPlacementAlgo"), value + 1);
        EXPECT_EQ(RemoteValues::ReadExperiment("wordPlacementAlgo").layer, RemoteValues::Layer::DebugOverride);
        EXPECT_EQ(panel->ExperimentText(), "wordPlacementAlgo = " + std::to_string(value + 1) + " (debug)");
        EXPECT_EQ(engine::PlayerPrefs::GetString(DebugPanel::KEY_EXPERIMENT_OVERRIDES, ""), "");
        press("Store");
        EXPECT_EQ(engine::PlayerPrefs::GetString(DebugPanel::KEY_EXPERIMENT_OVERRIDES, ""),
                  "{\"wordPlacementAlgo\":" + std::to_string(value + 1) + "}");
        press("Clear");
        EXPECT_EQ(RemoteValues::Experiment("wordPlacementAlgo"), value);
        // The active remote values, each with the layer it comes from.
        RemoteValues::DebugOverrides().Set("showHint", 0);
        std::string values;
        for (size_t page = 0; page < 10 && values.find("showHint = ") == std::string::npos; ++page) {
            values = panel->ValuesText();
            press("Page");
        }
        EXPECT_NE(values.find("showHint = 0 (debug)"), std::string::npos) << values;
        RemoteValues::DebugOverrides().Clear();

        auto* daily = StandardModule::DailyChallengeController::Instance();
        const int64_t offered = daily->userInfo->lastShownDailyChallengeTicks;
        const int64_t before = StandardModule::TrustedClock::GetUtcNowTicks();
        press("+1 d");
        // A day on, the daily challenge offers a new puzzle.
        EXPECT_GE(daily->userInfo->lastShownDailyChallengeTicks, offered + services::UtcTicks::kPerDay);
        EXPECT_TRUE(game.controller().dailyChallenge->iconOffered());
        const int64_t moved = StandardModule::TrustedClock::GetUtcNowTicks() - before;
        EXPECT_GE(moved, services::UtcTicks::kPerDay);
        EXPECT_LT(moved, services::UtcTicks::kPerDay + 60 * services::UtcTicks::kPerSecond);
        EXPECT_EQ(DebugPanel::ClockText(), "Clock +1 d");
        // The daily challenge on the machine's own clock: the tester's shift no longer moves its day.
        press("Sys");
        EXPECT_EQ(PlayerPrefs::GetInt(StandardModule::DailyChallengeController::KEY_DEBUG_USE_SYSTEM_TIME, 0), 1);
        EXPECT_NE(DebugPanel::StatusText().find("Daily: system clock"), std::string::npos);
        const auto lag =
            StandardModule::TrustedClock::GetUtcNowTicks() - services::UtcTicks::FromTimePoint(daily->Now());
        EXPECT_GT(lag, services::UtcTicks::kPerDay - services::UtcTicks::kPerDay / 24 * 15);  // local offsets too
        press("Sys");
        EXPECT_EQ(PlayerPrefs::GetInt(StandardModule::DailyChallengeController::KEY_DEBUG_USE_SYSTEM_TIME, 0), 0);
        game.platform().KeyDown(KeyCode::F12);
        game.Flush();
        EXPECT_FALSE(panel->isShown());
    }
    DebugPanel::enabled = false;
    StandardModule::TrustedClock::SetDebugShiftSeconds(0);
    RemoveFolder(folder);
}

TEST(GameFlow, HintsRevealWordsUntilTheLevelIsComplete) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        StandardModule::RemoteValues::DebugOverrides().Set("freeHintsPerDay", 3);
        HintController* hints = HintController::Instance();
        c.HintClick();
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        EXPECT_EQ(hints->FreeHintsShown(), 1);
        EXPECT_EQ(c.characterGrid->highlights.size(), 1u);
        EXPECT_EQ(game.host().CountLogs("Free hint"), 1);
        const size_t words = c.level.ActiveBoard->usedWords.size();
        while (c.level.ActiveBoardState == BoardState::BoardActive) c.ShowHint();
        EXPECT_EQ(c.level.FoundWords.size(), words);
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::Completed);
        c.HintClick();  // nothing left to reveal: the free hint is kept
        EXPECT_EQ(hints->FreeHintsShown(), 1);
    }
    RemoveFolder(folder);
}

// With no free hint left, the hint is paid for with a rewarded video: the word is revealed when the video
// has been watched to its end, and not before.
TEST(GameFlow, RewardedVideoPaysForAHintWhenNoFreeOneIsLeft) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        StandardModule::RemoteValues::DebugOverrides().Set("freeHintsPerDay", 0);
        GameAdManager* ads = GameAdManager::Existing();
        ASSERT_TRUE(ads);
        services::AdNetworkSettings always;
        always.fillRate = 1;
        always.failureRate = 0;
        ads->network = std::make_shared<services::SimulatedAdNetwork>(always, 7);
        ads->unlockedLevel = [] { return 50; };
        ads->StartAdSdk();
        ads->loadAvailableRewardedVideos();
        ASSERT_TRUE(game.Until([&] { return ads->IsRewardedLoaded(); }));
        c.HintClick();
        EXPECT_EQ(game.host().CountLogs("Rewarded hint"), 1);
        EXPECT_EQ(c.level.FoundWords.size(), 0u);  // not before the video has been watched
        game.host().RunFor(20);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        EXPECT_EQ(game.host().CountLogs("Showing hint"), 1);
        StandardModule::RemoteValues::DebugOverrides().Remove("freeHintsPerDay");
    }
    RemoveFolder(folder);
}

TEST(GameFlow, TimedHintTakesTheCurrentWordAndItsBonus) {
    auto folder = FreshFolder();
    {
        Game game(folder, true);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        ASSERT_TRUE(c.IsTimedMode());
        const std::u16string current = c.wordList->currentSequentialWord();
        const float before = c.level.TimeLeft;
        c.ShowHint();
        EXPECT_TRUE(c.level.FoundWords.Contains(current));
        EXPECT_FLOAT_EQ(c.level.TimeLeft, before + c.level.ActiveDifficulty->timedModeFoundBouns);
        EXPECT_NE(c.wordList->currentSequentialWord(), current);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, HintButtonFollowsTheRemoteSwitchAndTheFreeHints) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        GameObject* button = GameObject::Create("hint");
        GameObject* divider = GameObject::Create("hint divider");
        GameObject* free = GameObject::Create("free marking");
        GameObject* video = GameObject::Create("video marking");
        c.HintButton = button;
        c.HintButtonDivider = divider;
        c.freeHintButtonPanel = free;
        c.rewardedAdHintButtonDivider = video;
        c.UpdateHintButtonVisibilityStatus(false);
        StandardModule::RemoteValues::DebugOverrides().Set("showHint", 0);
        c.OnRewardedVideoLoaded();
        EXPECT_FALSE(button->activeSelf());
        StandardModule::RemoteValues::DebugOverrides().Set("showHint", 1);
        StandardModule::RemoteValues::DebugOverrides().Set("freeHintsPerDay", 1);
        c.OnRewardedVideoLoaded();
        EXPECT_TRUE(button->activeSelf());
        EXPECT_TRUE(divider->activeSelf());
        EXPECT_TRUE(free->activeSelf());
        EXPECT_FALSE(video->activeSelf());
        c.HintClick();  // the day's one free hint: the button stays, now offering a video
        EXPECT_TRUE(button->activeSelf());
        EXPECT_FALSE(free->activeSelf());
        EXPECT_TRUE(video->activeSelf());
        const size_t found = c.level.FoundWords.size();
        c.HintClick();  // no free hint and no video loaded: nothing happens
        EXPECT_EQ(c.level.FoundWords.size(), found);
        EXPECT_EQ(game.host().CountLogs("Rewarded hint"), 0);
    }
    RemoveFolder(folder);
}

TEST(GameFlow, TodaysDailyChallengeIsPlayedSavedAndRecorded) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        DailyChallenge* panel = c.dailyChallenge.get();
        ASSERT_TRUE(panel);
        auto* daily = StandardModule::DailyChallengeController::Instance();
        ASSERT_TRUE(daily->isDailyChallengeInit);
        EXPECT_NE(daily->userInfo->lastShownDailyChallengeTicks, 0);  // offered at the first frame

        panel->OnButtonClick();  // the calendar opens: the timed clock waits
        EXPECT_FALSE(c.isCalendarScreenClosed);
        auto* calendar = FindObjectOfType<CalendarLayoutView>();
        ASSERT_TRUE(calendar);
        const StandardModule::CalendarDate day = daily->Today();
        EXPECT_EQ(calendar->title()->text(), CalendarScreen::MonthTitle(day.month, day.year));
        const int cell = calendar->screen()->cellClickIndex;  // today, unsolved, is selected
        EXPECT_EQ(calendar->cell(cell).dateNumb, day.day);
        EXPECT_TRUE(calendar->cell(cell).halo->activeSelf());
        EXPECT_TRUE(calendar->screen()->playButton->activeSelf());
        EXPECT_FALSE(calendar->nextArrowShown());
        calendar->screen()->Close();
        game.Flush();
        EXPECT_TRUE(c.isCalendarScreenClosed);
        EXPECT_FALSE(FindObjectOfType<CalendarLayoutView>());

        panel->PlayToday();
        ASSERT_TRUE(game.UntilActive());
        ASSERT_TRUE(c.isCurrentLevelDailyChallenge());
        const size_t words = c.level.ActiveBoard->usedWords.size();
        for (size_t i = 0; i < words; ++i) game.DragNextWord();
        EXPECT_EQ(c.level.ActiveBoardState, BoardState::Completed);
        const StandardModule::CalendarDate today = daily->Today();
        EXPECT_NE(daily->userInfo->lastCompletedDailyChallengeTicks, 0);
        EXPECT_EQ(StandardModule::CalendarIOManager().GetDayMedal(today.day, today.month, today.year), 1);
        const std::string saved = daily->GetSavedChallenge(StandardModule::DailyChallengeKey::For(today));
        EXPECT_NE(saved.find("\"ActiveBoardState\":3"), std::string::npos) << saved;
    }
    RemoveFolder(folder);
}

// The screen's own buttons: the hint (free while the day's free hints last) and the daily challenge, whose
// calendar selects a day and plays it; inside the daily level the Daily button gives way to Back.
TEST(GameFlow, HintAndDailyButtonsOnTheScreenAnswerPresses) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        GameObject* hint = c.HintButton.get();
        ASSERT_TRUE(hint);
        EXPECT_TRUE(hint->activeSelf());  // "showHint" is 1 and free hints are left; no video is loaded
        EXPECT_TRUE(c.freeHintButtonPanel->activeSelf());
        EXPECT_FALSE(c.rewardedAdHintButtonDivider->activeSelf());
        game.Click(hint);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);

        DailyChallenge* daily = c.dailyChallenge.get();
        ASSERT_TRUE(daily);
        GameObject* icon = daily->dailyChallengeIcon.get();
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->activeSelf());  // offered at the first launch
        game.Click(icon);
        auto* calendar = FindObjectOfType<CalendarLayoutView>();
        ASSERT_TRUE(calendar);
        EXPECT_FALSE(c.isCalendarScreenClosed);
        const StandardModule::CalendarDate today = StandardModule::DailyChallengeController::Instance()->Today();
        StandardModule::CalendarDate played = today;
        if (today.day > 1) {  // a past day of this month
            const int cell = calendar->screen()->cellBaseShift + today.day - 2;
            game.Click(calendar->cell(cell).object.get());
            EXPECT_EQ(calendar->screen()->cellClickIndex, cell);
            played = {today.year, today.month, today.day - 1};
        }
        EXPECT_EQ(StandardModule::GameSettings::Instance().CalendarGameDate(), played);
        game.Click(calendar->screen()->playButton.get());
        EXPECT_FALSE(FindObjectOfType<CalendarLayoutView>());
        EXPECT_TRUE(c.isCalendarScreenClosed);
        ASSERT_TRUE(game.Until(
            [&] { return c.isCurrentLevelDailyChallenge() && c.level.ActiveBoardState == BoardState::BoardActive; }));
        EXPECT_EQ(StandardModule::DailyChallengeController::Instance()->GetCurrentDailyChallengeKey(),
                  StandardModule::DailyChallengeKey::For(played));
        EXPECT_FALSE(icon->activeSelf());
        auto* screen = FindObjectOfType<UIGameScreen>();
        ASSERT_TRUE(screen && screen->closeDailyChallengeIcon);
        EXPECT_TRUE(screen->closeDailyChallengeIcon->activeSelf());
        game.Click(screen->closeDailyChallengeIcon.get());  // back to the regular level
        ASSERT_TRUE(game.Until(
            [&] { return !c.isCurrentLevelDailyChallenge() && c.level.ActiveBoardState == BoardState::BoardActive; }));
        EXPECT_TRUE(icon->activeSelf());
    }
    RemoveFolder(folder);
}

// With hints switched off remotely the shipped screen shows no hint button.
TEST(GameFlow, NoHintButtonWhenHintsAreOff) {
    auto folder = FreshFolder();
    StandardModule::RemoteValues::DebugOverrides().Set("showHint", 0);
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        GameObject* hint = game.controller().HintButton.get();
        ASSERT_TRUE(hint);
        EXPECT_FALSE(hint->activeSelf());
    }
    RemoveFolder(folder);
}

// A window turned wide mid-drag shows the landscape layout at once: the level, the found word's bar and
// the selection under way move with their cells, the word bank fits its new panel, the drag finishes on
// the word it began, and keeping portrait in the settings brings the tall layout back.
TEST(GameFlow, TurningTheWindowKeepsTheLevelTheSelectionAndTheBars) {
    auto folder = FreshFolder();
    {
        Game game(folder);
        ASSERT_TRUE(game.UntilActive());
        LexigridController& c = game.controller();
        CharacterGrid& grid = *c.characterGrid;
        auto board = c.level.ActiveBoard;
        game.DragNextWord();
        ASSERT_EQ(c.level.FoundWords.size(), 1u);
        ASSERT_EQ(grid.highlights.size(), 1u);
        game.host().RunFor(1.5);  // the found entry's pulse is over

        auto second = BoardSolver::NextWord(c);
        ASSERT_TRUE(second);
        game.platform().PointerDown(second->from);
        game.platform().NextFrame();
        game.platform().PointerMove(Vector2::Lerp(second->from, second->to, 0.5f));
        game.platform().NextFrame();
        game.Flush();
        ASSERT_TRUE(grid.isSelecting);
        CharacterGridItem* start = grid.startCharacter.get();
        CharacterGridItem* end = grid.lastEndCharacter.get();

        auto cellCentre = [](CharacterGridItem* item) { return Centre(item->GetComponent<RectTransform>()); };
        auto barOver = [&](Image* bar, CharacterGridItem* a, CharacterGridItem* b) {
            Canvas::UpdateAllLayouts();
            const Vector2 mid = (cellCentre(a) + cellCentre(b)) * 0.5f;
            const Vector2 at = Centre(bar->rectTransform());
            EXPECT_NEAR(at.x, mid.x, 1.0f);
            EXPECT_NEAR(at.y, mid.y, 1.0f);
        };
        const auto& span = grid.highlightedPositions[0];
        const Vector2 before = cellCentre(start);

        game.platform().Resize(480, 270);
        game.host().Step(2);
        EXPECT_EQ(Canvas::referenceResolution(), (Vector2{1920, 1080}));
        EXPECT_EQ(c.level.ActiveBoard, board);
        EXPECT_EQ(c.level.FoundWords.size(), 1u);
        ASSERT_TRUE(grid.isSelecting);
        EXPECT_EQ(grid.startCharacter.get(), start);
        EXPECT_EQ(grid.lastEndCharacter.get(), end);
        EXPECT_NE(cellCentre(start), before);  // the grid moved
        barOver(grid.highlights[0].get(), grid.ItemAt(span[0].row, span[0].col), grid.ItemAt(span[1].row, span[1].col));
        barOver(grid.selectingHighlight.get(), start, end);
        RectTransform* panel = c.wordList->wordListContainer->parentRect();
        for (const auto& [word, item] : c.wordList->wordListItems) {
            auto* rt = item->GetComponent<RectTransform>();
            const Vector2 lo = rt->LocalToCanvas().TransformPoint(rt->rect().min());
            const Vector2 hi = rt->LocalToCanvas().TransformPoint(rt->rect().max());
            const Vector2 plo = panel->LocalToCanvas().TransformPoint(panel->rect().min());
            const Vector2 phi = panel->LocalToCanvas().TransformPoint(panel->rect().max());
            EXPECT_TRUE(lo.x >= plo.x - 0.5f && lo.y >= plo.y - 0.5f && hi.x <= phi.x + 0.5f && hi.y <= phi.y + 0.5f)
                << engine::Utf16ToUtf8(word);
        }

        // The drag ends where the word now is.
        game.platform().PointerMove(cellCentre(grid.ItemAt(second->last.row, second->last.col)));
        game.platform().NextFrame();
        game.platform().PointerUp(cellCentre(grid.ItemAt(second->last.row, second->last.col)));
        game.platform().NextFrame();
        game.Flush();
        EXPECT_EQ(c.level.FoundWords.size(), 2u);
        EXPECT_EQ(grid.highlights.size(), 2u);

        PlayerPrefs::SetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, 1);
        game.host().Step(2);
        EXPECT_EQ(Canvas::referenceResolution(), Canvas::kPortraitResolution);
        barOver(grid.highlights[1].get(), grid.ItemAt(second->first.row, second->first.col),
                grid.ItemAt(second->last.row, second->last.col));
        PlayerPrefs::SetInt(ScreenOrientation::KEY_KEEP_PORTRAIT, 0);
    }
    RemoveFolder(folder);
}
