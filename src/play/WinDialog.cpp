/*
 * Records a win as soon as the dialog starts and leads on to the next level when the player asks
 * for it. Start takes the level number from the controller's count, sends the completion event and
 * fills the labels, so Bind must have found them before. NextClick closes the dialog, then deals
 * with the rating request and the ad before it hands control back to the controller. Without a
 * controller Start still reports, using the stored level number.
 */
#include "play/WinDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/AudioManager.h"
#include "framework/PlayerStat.h"
#include "play/DialogController.h"
#include "play/DialogLayout.h"
#include "play/LexigridController.h"
#include "play/OnAppPause.h"
#include "play/PlayAds.h"
#include "play/Prefs.h"
#include "play/RateDialog.h"

namespace lexigrid {

void WinDialog::Bind(DialogParts& parts) {
    ResultDialog::Bind(parts);
    timedModeTimeGO = parts.Object("timedModeTimeGO");
    timedModeTimeText = parts.TextOf("timedModeTimeText");
    parts.OnClick("NextClick", [this] { NextClick(); });
}

void WinDialog::SendMilestoneEvent(int32_t levelCounter) {
    struct Milestone {
        const char* key;
        int32_t level;
        const char* event;
        const char* type;  // null: no fields
    };
    static constexpr Milestone kMilestones[] = {
        {"level_is_20", 20, "Tutorial Complete", nullptr},
        {"level_is_40", 40, "Tutorial Complete", nullptr},
        {"level_is_80", 80, "Tutorial Complete", nullptr},
        {LexigridController::KEY_LEVEL_13_EVENT_SENT, 13, "Level Up", "reached_level_13"},
    };
    for (const Milestone& m : kMilestones) {
        // The counter must equal the level exactly: one that went from 19 to 21 would not earn the
        // event for 20. A key already set skips its row for good.
        if (engine::PlayerPrefs::GetInt(m.key, 0) != 0 || levelCounter != m.level) continue;
        StandardModule::PlayerStat stat;
        if (m.type) stat.type = m.type;
        stat.SendEvent(m.event);
        // Stored under the row's own key, so the three events that share a name are remembered
        // separately.
        engine::PlayerPrefs::SetInt(m.key, 1);
        return;
    }
}

std::string WinDialog::ElapsedText(float seconds) {
    // NaN or infinity has no whole-number value, and converting it below would be undefined.
    if (!std::isfinite(seconds)) seconds = 0;
    // Found-word bonuses can leave more time than the level started with: shown as a negative time.
    std::string sign = seconds < 0 ? "-" : "";
    // Splitting the magnitude keeps the rounding towards zero: 125.9 gives "2:05" and -3.5 gives
    // "-0:03". Rounding -3.5 / 60 down directly would give minute -1.
    double e = std::fabs(static_cast<double>(seconds));
    auto minutes = static_cast<long long>(std::floor(e / 60));
    auto rest = static_cast<long long>(std::floor(std::fmod(e, 60)));
    return sign + std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void WinDialog::Start() {
    ResultDialog::Start();
    LexigridController* owner = controller.get();
    bool daily = owner && owner->isCurrentLevelDailyChallenge();
    bool timed = owner && owner->IsTimedMode();
    // The level counts as completed here, before any button is pressed (unless leaving the game did).
    int32_t counter = owner ? owner->CountWin() : Prefs::unlockedLevel();

    // A start of 60 s with 45 left gives 15.
    float elapsed = owner ? owner->level.StartTime() - owner->level.TimeLeft : 0;
    StandardModule::PlayerStat complete;
    if (daily) {
        // The daily panel, which knows the challenge's date, is not part of this screen yet.
        complete.game_mode = "daily_challenge_";
    } else if (timed) {
        complete.game_mode = "timed";
        // Limited before the conversion, since a float outside the range of int has no defined
        // result; the fraction is dropped, so 15.7 is reported as 15.
        complete.score = std::isfinite(elapsed) ? static_cast<int>(std::clamp(elapsed, -1e9f, 1e9f)) : 0;
    }
    complete.SendEvent("Level Complete");

    SetText(foundWordsText, owner ? FoundWordsJoined(*owner, ", ") : "");
    SetText(levelCompleteText, daily ? "Challenge Complete" : "Level " + std::to_string(counter) + " Complete");
    if (engine::GameObject* time = timedModeTimeGO.get()) time->SetActive(timed);
    if (timed) SetText(timedModeTimeText, ElapsedText(elapsed));
}

void WinDialog::NextClick() {
    if (!isShowing) return;  // one level per win, however often the button is hit
    Close();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    // A player is asked for a rating only where "Rate Now" can open the store's page.
    if (auto scheduler = RateDialog::Scheduler();
        scheduler && !RateDialog::RatingLink().empty() && scheduler->Check()) {
        // The scheduler's check stands last in the condition, so it is not consulted when there is
        // no page to open. The flag is raised before ShowDialog, so it already holds while the
        // rating dialog is being set up.
        OnAppPause::ShowingRating = true;
        if (DialogController* manager = DialogController::instance())
            manager->ShowDialog(DialogType::RateGame, DialogShow::REPLACE_CURRENT);
    }
    if (GameAdManager* ads = PlayAdManager()) {
        // This level only feeds the log lines; the ad call below does not depend on it.
        const std::string showAdsLevel = std::to_string(ads->Settings().showAdsLevel);
        engine::Debug::Log("Going to show ad on level " + showAdsLevel);
        engine::Debug::Log("current level " + std::to_string(Prefs::unlockedLevel()) + "| showAdsLevel " +
                           showAdsLevel);
        ads->showLoadedInterstitials(0);
    }
    if (LexigridController* owner = controller.get()) owner->OnWinDialogNextButtonClick();
}

}  // namespace lexigrid
