/*
 * Shows the win and lose dialogs over a controller whose level state is written by hand, and
 * checks the level count, the analytics events, the texts and what the next button leads to. Boot
 * comes first, then the stored level, then Level to describe a finished game, and showing the win
 * dialog is what counts the win. Later tests add a framework manager or an ad manager to the same
 * scene to see when a rating or an ad is asked for. Preferences and the flags of OnAppPause are
 * shared between steps, so tests set or clear them explicitly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SentEvents.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/MoskToggle.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/DialogController.h"
#include "play/DialogTemplates.h"
#include "play/LexigridController.h"
#include "play/PauseDialog.h"
#include "play/Prefs.h"
#include "play/WinDialog.h"

using namespace engine;
using namespace lexigrid;

namespace {

// A controller holding a level's state without playing one (it waits for content that never comes), and
// the real dialogs over it.
struct ResultFixture : ::testing::Test {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    DialogController* manager = nullptr;
    LexigridController* controller = nullptr;

    // Creates the manager and the controller that the helpers use, so it has to run before Level
    // or any dialog. The two steps afterwards let the new scene settle.
    void Boot() {
        EventSystem::current().Reset();
        host.SetPlatform(&platform);
        host.Boot("Dialogs", [this](Scene&) {
            Canvas* canvas = Canvas::Create("canvas");
            RectTransform* root = RectTransform::Create("dialogs", canvas->GetComponent<RectTransform>());
            root->Stretch();
            manager = root->gameObject()->AddComponent<DialogController>();
            manager->baseDialogs = DialogTemplates::Load();
            GameObject* game = GameObject::Create("game");
            // Kept inactive until contentReady and the manager's link to the controller are set,
            // so activation already finds both in place.
            game->SetActive(false);
            controller = game->AddComponent<LexigridController>();
            controller->contentReady = [] { return false; };
            manager->gameController = controller;
            game->SetActive(true);
        });
        host.Step(2);
    }
    void TearDown() override { host.SetPlatform(nullptr); }

    // Replaces the state a finished game would leave behind. The time used is startTime minus
    // timeLeft, so 60 and 10 stand for 50 seconds; both default to zero for games without a clock.
    void Level(GameType type, std::vector<std::u16string> found, float startTime = 0, float timeLeft = 0) {
        controller->level.ActiveMode = std::make_shared<ModeInfo>();
        controller->level.ActiveMode->gameType = type;
        controller->level.ActiveDifficulty = DifficultyInfo{};
        controller->level.ActiveDifficulty->timedModeStartTime = startTime;
        controller->level.TimeLeft = timeLeft;
        controller->level.FoundWords.Clear();
        // Without this reset a second win in the same scene would be taken as already counted and
        // the unlocked level would stay where it is.
        controller->level.winCounted = false;  // a new level's win
        for (const auto& w : found) controller->level.FoundWords.Add(w);
    }
    std::string TextOf(Dialog* d, const std::string& name) {
        for (Text* t : d->gameObject()->GetComponentsInChildren<Text>(true))
            if (t->gameObject()->name() == name) return t->text();
        // A marker text, so that a missing label is not mistaken for one that is empty.
        return "<none>";
    }
    GameObject* Named(Dialog* d, const std::string& name) {
        for (auto* rt : d->gameObject()->GetComponentsInChildren<RectTransform>(true))
            if (rt->gameObject()->name() == name) return rt->gameObject();
        return nullptr;
    }
    // Sends a press and a release to the centre of the object through the platform, then runs
    // frames until the queued ones are used up, with one more for the effects.
    void Click(GameObject* o) {
        ASSERT_TRUE(o);
        auto* rt = o->GetComponent<RectTransform>();
        Vector2 c = rt->LocalToCanvas().TransformPoint(rt->rect().center());
        platform.PointerDown(c);
        platform.NextFrame();
        platform.PointerUp(c);
        host.StepUntil([&] { return platform.pendingFrames() == 0; }, 10);
        host.Step();
    }
};

TEST_F(ResultFixture, WinCountsTheLevelOnceAndReportsItsMilestone) {
    // One win: the state before it and what must be stored, sent and shown after it.
    struct Row {
        const char* name;
        int32_t before;  // unlocked level before the win
        GameType type;
        std::vector<std::pair<const char*, int>> stored;  // milestone flags already set
        int32_t after;
        std::vector<std::string> events;
        std::string levelText;
    };
    // The milestones are 13, 20, 40 and 80, each with its own flag. A flag holds back only its own
    // event: with level_is_20 set, reaching 40 still sends one, while with level_is_40 set it does
    // not. The milestone event comes before the completion event, and a daily challenge at 19
    // neither moves the level nor reaches the milestone at 20.
    const std::vector<Row> rows = {
        {"first level", 0, GameType::Normal, {}, 1, {"Level Complete"}, "Level 1 Complete"},
        {"reaching 13", 12, GameType::Normal, {}, 13, {"Level Up", "Level Complete"}, "Level 13 Complete"},
        {"13 already sent",
         12,
         GameType::Normal,
         {{"level13EventSent", 1}},
         13,
         {"Level Complete"},
         "Level 13 Complete"},
        {"reaching 20", 19, GameType::Normal, {}, 20, {"Tutorial Complete", "Level Complete"}, "Level 20 Complete"},
        {"reaching 40",
         39,
         GameType::Timed,
         {{"level_is_20", 1}},
         40,
         {"Tutorial Complete", "Level Complete"},
         "Level 40 Complete"},
        {"40 already sent", 39, GameType::Normal, {{"level_is_40", 1}}, 40, {"Level Complete"}, "Level 40 Complete"},
        {"reaching 80", 79, GameType::Normal, {}, 80, {"Tutorial Complete", "Level Complete"}, "Level 80 Complete"},
        {"past a milestone", 20, GameType::Normal, {}, 21, {"Level Complete"}, "Level 21 Complete"},
        {"daily challenge at 19 counts nothing",
         19,
         GameType::DailyChallenge,
         {},
         19,
         {"Level Complete"},
         "Challenge Complete"},
    };
    Boot();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows run in one scene with the same preferences, so flags written by an earlier row
        // have to go before this row stores its own.
        for (const char* key : {"level_is_20", "level_is_40", "level_is_80", "level13EventSent"})
            PlayerPrefs::DeleteKey(key);
        for (auto [key, value] : row.stored) PlayerPrefs::SetInt(key, value);
        Prefs::SetUnlockedLevel(row.before);
        Level(row.type, {u"cat", u"dog"}, 60, 10);
        // Created anew for each row and before the dialog is shown, because the win events go out
        // while it opens.
        SentEvents sent;
        Dialog* d = manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
        ASSERT_TRUE(d);
        host.Step(3);
        EXPECT_EQ(Prefs::unlockedLevel(), row.after);
        EXPECT_EQ(sent.Names(), row.events);
        EXPECT_EQ(TextOf(d, "levelCompleteText"), row.levelText);
        // The words were added in lower case; the win dialog shows them in capitals with a comma
        // and a blank between them.
        EXPECT_EQ(TextOf(d, "foundWordsText"), "CAT, DOG");
        // Frames while it is open count nothing more.
        host.Step(5);
        EXPECT_EQ(Prefs::unlockedLevel(), row.after);
        // The milestone sent is marked, so it is never sent again.
        if (row.events.size() > 1) {
            // Two events mean that a milestone was reached. The key then follows from the new
            // level: 13 has a name of its own, and 40 gives level_is_40.
            EXPECT_EQ(
                PlayerPrefs::GetInt(row.after == 13 ? "level13EventSent" : "level_is_" + std::to_string(row.after)), 1);
        }
        manager->CloseCurrentDialog();
        host.Step(20);
    }
}

TEST_F(ResultFixture, CompleteEventCarriesTheGameModeAndTheTimeUsed) {
    Boot();
    struct Row {
        GameType type;
        float start, left;
        std::string gameMode, score, clock;
        bool clockShown;
    };
    // The score is the time used in whole seconds: 120 - 44.6 = 75.4 gives "75" and the clock
    // 1:15, and 90 - 81.5 = 8.5 gives "8" and 0:08. Games without a timer report 0 and keep the
    // clock hidden.
    for (Row row : {Row{GameType::Normal, 0, 0, "", "0", "", false},
                    Row{GameType::Timed, 120, 44.6f, "timed", "75", "1:15", true},
                    Row{GameType::Timed, 90, 81.5f, "timed", "8", "0:08", true},
                    Row{GameType::DailyChallenge, 0, 0, "daily_challenge_", "0", "", false}}) {
        SCOPED_TRACE(row.gameMode);
        Level(row.type, {u"owl"}, row.start, row.left);
        SentEvents sent;
        Dialog* d = manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
        host.Step(3);
        EXPECT_EQ(sent.Param("Level Complete", "game_mode"), row.gameMode);
        EXPECT_EQ(sent.Param("Level Complete", "score"), row.score);
        GameObject* clock = Named(d, "timedModeTimeGO");
        ASSERT_TRUE(clock);
        EXPECT_EQ(clock->activeSelf(), row.clockShown);
        if (row.clockShown) {
            EXPECT_EQ(TextOf(d, "timedModeTimeText"), row.clock);
        }
        manager->CloseCurrentDialog();
        host.Step(20);
    }
}

TEST_F(ResultFixture, ElapsedTimeText) {
    struct Row {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded, so 9.9 stays at 0:09, and seconds are padded to two
    // digits while minutes are not. A negative time keeps its sign in front of the minutes, -12.4
    // giving -0:12.
    for (Row r : {Row{0, "0:00"}, Row{9.9f, "0:09"}, Row{60, "1:00"}, Row{75.2f, "1:15"}, Row{600.5f, "10:00"},
                  Row{-12.4f, "-0:12"}})
        EXPECT_EQ(WinDialog::ElapsedText(r.seconds), r.text) << r.seconds;
    // NaN has no whole number of seconds to convert to, so it must come out as zero time.
    EXPECT_EQ(WinDialog::ElapsedText(std::numeric_limits<float>::quiet_NaN()), "0:00");
}

TEST_F(ResultFixture, LoseShowsTimesUpAndTheWordsWithoutBlanks) {
    Boot();
    Prefs::SetUnlockedLevel(7);
    // The time left is just below zero, as when the clock has run out between two frames.
    Level(GameType::Timed, {u"ant", u"bee", u"cow"}, 60, -0.01f);
    Dialog* d = manager->ShowDialog(DialogType::Lose, DialogShow::REPLACE_CURRENT);
    host.Step(3);
    EXPECT_EQ(TextOf(d, "levelCompleteText"), "Times Up!");
    // Unlike the win dialog, this one joins the words with a comma alone.
    EXPECT_EQ(TextOf(d, "foundWordsText"), "ANT,BEE,COW");
    // A lost level must not be counted, so the stored level stays at 7.
    EXPECT_EQ(Prefs::unlockedLevel(), 7);
}

TEST_F(ResultFixture, NextOnTheWinDialogWorksOnceThroughTheEventSystem) {
    Boot();
    Prefs::SetUnlockedLevel(3);
    Level(GameType::Normal, {u"elk"});
    Dialog* d = manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    // Held as an ObjectRef and not as a plain pointer because closing the dialog may destroy the
    // button; the reference can then be tested before the second click.
    ObjectRef<GameObject> next = Named(d, "button_NextClick");
    Click(next.get());
    EXPECT_FALSE(manager->IsDialogShowing(DialogType::Win));
    if (next) Click(next.get());
    // One win was counted, from 3 to 4, whether or not the button was still there to be clicked
    // again.
    EXPECT_EQ(Prefs::unlockedLevel(), 4);
}

}  // namespace

#include "DialogChecks.h"

namespace {

// Runs the result dialogs once in the light theme (false) and once in the dark one (true).
struct ThemedResult : ResultFixture, ::testing::WithParamInterface<bool> {};

TEST_P(ThemedResult, WinAndLoseAreReadableWithALongWordList) {
    PlayerPrefs::SetInt("DarkMode", GetParam() ? 1 : 0);
    Boot();
    std::string theme = GetParam() ? "_dark" : "_light";
    Prefs::SetUnlockedLevel(41);
    // Ten mostly long words strain the word list, and 180 - 83.4 leaves 96.6 seconds, so the win
    // dialog has a clock to fit in as well.
    Level(GameType::Timed,
          {u"giraffe", u"elephant", u"hippopotamus", u"crocodile", u"flamingo", u"kangaroo", u"armadillo", u"chameleon",
           u"porcupine", u"wolverine"},
          180, 83.4f);
    // Both dialogs are shown over the same level state, the second replacing the first, so each
    // has to cope with the same long list.
    for (auto [type, name] : {std::pair{DialogType::Win, "win"}, std::pair{DialogType::Lose, "lose"}}) {
        SCOPED_TRACE(name);
        Dialog* d = manager->ShowDialog(type, DialogShow::REPLACE_CURRENT);
        host.Step(60);  // past the title's pop-in
        ExpectReadable(d);
        MaybeShoot(platform, name + theme);
    }
    ExpectNoDialogProblems(host.problems());
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedResult, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace

#include "engine/base/AppConfig.h"
#include "framework/LexigridGameManager.h"
#include "play/OnAppPause.h"
#include "play/RateDialog.h"

namespace {

// Goes through the conditions for the rating one at a time: no manager, a manager without a store
// page, both present, and finally a player who has declined. Each round shows the win dialog again
// and calls NextClick directly, since the pointer path has its own test.
TEST_F(ResultFixture, NextOffersTheRatingWhenItIsDueAndOnlyWithAManager) {
    Boot();
    OnAppPause::ShowingRating = false;
    Level(GameType::Normal, {u"yak"});
    // Without a framework manager nothing is asked.
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    // The cast is unchecked and relies on the win dialog still being the current one after the
    // steps above.
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    EXPECT_FALSE(manager->IsDialogShowing(DialogType::RateGame));
    EXPECT_FALSE(OnAppPause::ShowingRating);
    host.Step(20);

    // A manager whose remote values ask from the first check on: still nothing is asked while no
    // store page can be opened, the shipped setting.
    GameObject::Create("manager")->AddComponent<lexigrid::MoskGameManager>()->ShowRateDialog = 0;
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    EXPECT_FALSE(manager->IsDialogShowing(DialogType::RateGame));
    host.Step(20);

    // Only the store page address changes between this round and the last, so the rating that now
    // appears is due to it alone.
    engine::AppConfig::Override({{"app", {{"storePageUrl", "https://lexigrid.example/rate"}}}});
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    // (The flag that holds off the feature introductions is cleared again as the next level starts.)
    EXPECT_TRUE(manager->IsDialogShowing(DialogType::RateGame));
    // Declined for good: never asked again.
    static_cast<RateDialog*>(manager->current.get())->OnNoClick();
    host.Step(20);
    // The manager and the store page are still in place, so only the refusal can keep the rating
    // away this time.
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    EXPECT_FALSE(manager->IsDialogShowing(DialogType::RateGame));
    // The flag is static and holds back the ad on resume, so it is cleared for the tests that
    // follow.
    OnAppPause::ShowingRating = false;
    engine::AppConfig::SetPath(engine::AppConfig::path());  // back to the settings file
}

}  // namespace

#include "play/PlayAds.h"

namespace {

// An ad manager whose remote values the test sets, with the level gate above the player.
GameAdManager* AdManagerShowingFrom(int32_t showAdsLevel, bool onAppPause) {
    auto* ads = GameObject::Create("ads")->AddComponent<GameAdManager>();
    // Captures by value because the manager calls this after the function has returned and its
    // parameters are gone.
    ads->settingsSource = [=] {
        StandardModule::AdSettings s;
        s.showAdsLevel = showAdsLevel;
        s.showAdOnAppPause = onAppPause;
        return s;
    };
    return ads;
}

// The first win takes the stored level from 11 to 12 with no ad manager to ask. The second takes
// it to 13, still below the gate of 20, so the manager is asked once and declines.
TEST_F(ResultFixture, NextAsksTheAdManagerOnlyWhenThereIsOne) {
    Boot();
    Prefs::SetUnlockedLevel(11);
    Level(GameType::Normal, {u"emu"});
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    EXPECT_EQ(host.CountLogs("Going to show ad"), 0);
    host.Step(20);

    AdManagerShowingFrom(20, false);
    Level(GameType::Normal, {u"emu"});
    manager->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    host.Step(40);
    // Cleared after the dialog has opened, so the counts below cover only what NextClick logs.
    host.ClearLogs();
    static_cast<WinDialog*>(manager->current.get())->NextClick();
    EXPECT_EQ(host.CountLogs("Going to show ad on level 20"), 1);
    EXPECT_EQ(host.CountLogs("current level 13| showAdsLevel 20"), 1);
    // The manager read the player's level, counted by the win.
    EXPECT_EQ(host.CountLogs("Not showing interstitial because unlocked level 13 is less than showAdsLevel 20"), 1);
}

TEST_F(ResultFixture, AppResumeAsksForAnInterstitialUnlessRatingOrBackFromAVideo) {
    Boot();
    Prefs::SetUnlockedLevel(5);
    // Makes sure the object that listens for pause and resume exists before the first pause is
    // sent.
    OnAppPause::Ensure();
    host.Pause(true);
    host.Pause(false);  // no ad manager: nothing to ask
    // Lets the delay after this resume run out before an ad manager is created, so a late request
    // cannot reach it and blur the first row.
    host.Step(40);
    AdManagerShowingFrom(10, true);
    struct Row {
        const char* name;
        bool rating, fromAd;
        int asked;
    };
    // The player is at level 5 under a gate of 10, so a request shows up as exactly one refusal in
    // the log. Either flag alone must keep the request from being made at all, leaving the count
    // at 0.
    for (Row row : {Row{"plain resume", false, false, 1}, Row{"rating just opened", true, false, 0},
                    Row{"back from a rewarded video", false, true, 0}}) {
        SCOPED_TRACE(row.name);
        OnAppPause::ShowingRating = row.rating;
        OnAppPause::ReturnFromAd = row.fromAd;
        host.ClearLogs();
        host.Pause(true);
        host.Pause(false);
        // Resuming uses the flag up at once, so it holds back the ad for a single return and not
        // for later ones.
        EXPECT_FALSE(OnAppPause::ReturnFromAd);
        EXPECT_EQ(host.CountLogs("Not showing interstitial because"), 0);  // not before half a second
        host.Step(40);
        EXPECT_EQ(host.CountLogs("Not showing interstitial because unlocked level 5 is less than showAdsLevel 10"),
                  row.asked);
    }
    // Static, and still in reach of later tests, so it is left cleared.
    OnAppPause::ShowingRating = false;
}

}  // namespace
