/*
 * Wires the two buttons of the daily challenge offer: both play the click sound and close the
 * dialog, and the play button first starts the daily level when a DailyChallenge object is found.
 */
#include "play/DailyChallengeDialog.h"

#include "engine/core/Object.h"
#include "foundation/AudioManager.h"
#include "play/DailyChallenge.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void DailyChallengeDialog::Bind(DialogParts& parts) {
    // The base call binds the title, message and close button.
    Dialog::Bind(parts);
    parts.OnClick("OnPlayNowClicked", [this] { OnPlayNowClicked(); });
    parts.OnClick("OnLaterClicked", [this] { OnLaterClicked(); });
}

void DailyChallengeDialog::OnPlayNowClicked() {
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    if (auto* daily = engine::FindObjectOfType<DailyChallenge>()) daily->StartDailyChallengeLevel();
    Close();
}

void DailyChallengeDialog::OnLaterClicked() {
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

}  // namespace lexigrid
