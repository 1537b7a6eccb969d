/*
 * Decides whether the next hint costs nothing, from two stored preferences: a count and the time
 * of the latest free hint. IsFreeHint answers and clears an expired count; OnShowFreeHint must
 * follow each free hint given, or the count stands still.
 */
#include "play/HintController.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/GameClock.h"
#include "framework/RemoteValues.h"
#include "services/UtcTicks.h"

namespace lexigrid {

bool HintController::CanShowHint() const { return StandardModule::RemoteValues::Int("showHint", 1) == 1; }

int32_t HintController::FreeHintsShown() const { return engine::PlayerPrefs::GetInt(KEY_FREE_HINT_SHOWN, 0); }

void HintController::SetFreeHintsShown(int32_t value) { engine::PlayerPrefs::SetInt(KEY_FREE_HINT_SHOWN, value); }

bool HintController::IsFreeHint() {
    const int32_t perDay = StandardModule::RemoteValues::Int("freeHintsPerDay", 3);
    const int64_t now = StandardModule::GameClock::NowTicks();
    const auto saved = services::UtcTicks::ParseTicks(engine::PlayerPrefs::GetString(KEY_SAVED_FREE_HINT_DATE, ""));
    if (saved) {
        const int64_t since = now - services::UtcTicks::FromTimePoint(*saved);
        // Each free hint renews the stored time. With 3 per day, hints at hours 0, 20 and 40 use
        // up the count, and the next is free at hour 64.
        if (since < services::UtcTicks::kPerDay) return FreeHintsShown() < perDay;
        SetFreeHintsShown(0);
    }
    return perDay >= 1;
}

void HintController::OnShowFreeHint() {
    SetFreeHintsShown(FreeHintsShown() + 1);
    engine::PlayerPrefs::SetString(KEY_SAVED_FREE_HINT_DATE, std::to_string(StandardModule::GameClock::NowTicks()));
}

}  // namespace lexigrid
