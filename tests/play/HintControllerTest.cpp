/*
 * Exercises the free-hint allowance against a clock that the tests move by hand. TakeHint asks
 * IsFreeHint first and calls OnShowFreeHint only on a yes, and that second call is what counts the
 * hint and dates the period. Count and date are kept in PlayerPrefs and the limits come from
 * remote values, both of them shared by the whole process, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/GameClock.h"
#include "framework/RemoteValues.h"
#include "play/HintController.h"
#include "services/UtcTicks.h"

using namespace lexigrid;
using namespace std::chrono_literals;

namespace {

class HintRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        now = *services::UtcTicks::FromCivil(2026, 6, 1, 12, 0, 0);
        // The source reads the member on every call, so a plain += on it moves the game's time. It
        // holds this, which is why TearDown has to remove it before the fixture is destroyed.
        StandardModule::GameClock::SetSource([this] { return now; });
    }
    void TearDown() override {
        StandardModule::GameClock::SetSource(nullptr);
        StandardModule::RemoteValues::DebugOverrides().Clear();
        engine::PlayerPrefs::DeleteAll();
    }
    void PerDay(int freeHints) { StandardModule::RemoteValues::DebugOverrides().Set("freeHintsPerDay", freeHints); }
    // Takes a hint the way the button does: free when it is, counted as free then.
    bool TakeHint() {
        HintController* hints = HintController::Instance();
        if (!hints->IsFreeHint()) return false;
        hints->OnShowFreeHint();
        return true;
    }

    services::UtcTicks::TimePoint now;
};

TEST_F(HintRulesTest, OneFreeHintADayCountedFromTheLastFreeOne) {
    PerDay(1);
    EXPECT_TRUE(TakeHint());
    now += 23h + 59min;
    EXPECT_FALSE(TakeHint());  // within 24 hours the video is offered
    now += 1min;
    EXPECT_TRUE(TakeHint());
    EXPECT_EQ(HintController::Instance()->FreeHintsShown(), 1);
}

TEST_F(HintRulesTest, ThreeFreeHintsThenTheCountStartsAgain) {
    PerDay(3);
    EXPECT_TRUE(TakeHint());
    now += 20h;
    EXPECT_TRUE(TakeHint());
    // The period is measured from the latest free hint, not the first, so hints at 0, 20 and 40
    // hours all belong together.
    now += 20h;  // 40 hours after the first, 20 after the second: still one period
    EXPECT_TRUE(TakeHint());
    // This is hour 63, only 23 hours after the third hint, and all three are used up.
    now += 23h;
    EXPECT_FALSE(TakeHint());
    EXPECT_EQ(HintController::Instance()->FreeHintsShown(), 3);
    now += 1h;  // 24 hours after the third
    EXPECT_TRUE(HintController::Instance()->IsFreeHint());
    EXPECT_EQ(HintController::Instance()->FreeHintsShown(), 0);
    EXPECT_TRUE(TakeHint());
    // The stored date is the tick count as decimal text, and it moves to the hint just taken.
    EXPECT_EQ(engine::PlayerPrefs::GetString(HintController::KEY_SAVED_FREE_HINT_DATE, ""),
              std::to_string(services::UtcTicks::FromTimePoint(now)));
}

TEST_F(HintRulesTest, NoFreeHintsAtZero) {
    PerDay(0);
    EXPECT_FALSE(TakeHint());
    now += 48h;
    EXPECT_FALSE(TakeHint());
}

TEST_F(HintRulesTest, HintsAllowedOnlyWhenShowHintIsOne) {
    EXPECT_TRUE(HintController::Instance()->CanShowHint());  // the registered default
    for (int value : {0, 2}) {
        StandardModule::RemoteValues::DebugOverrides().Set("showHint", value);
        EXPECT_FALSE(HintController::Instance()->CanShowHint()) << value;
    }
}

TEST_F(HintRulesTest, UnreadableStoredDateStartsAFreshPeriod) {
    PerDay(1);
    // A count of 1 uses up the allowance of 1, so only the date can free a hint here. The text is
    // a number but not a whole tick count, and it is treated as no date rather than as an error
    // that blocks hints.
    engine::PlayerPrefs::SetInt(HintController::KEY_FREE_HINT_SHOWN, 1);
    engine::PlayerPrefs::SetString(HintController::KEY_SAVED_FREE_HINT_DATE, "1.5e17");
    EXPECT_TRUE(HintController::Instance()->IsFreeHint());
}

}  // namespace
