#include "play/RateDialog.h"

#include "engine/base/Debug.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "framework/PlayerStat.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void RateDialog::Bind(DialogParts& parts) {
    YesNoDialog::Bind(parts);
    parts.OnClick("OnLaterClick", [this] { OnLaterClick(); });
}

void RateDialog::Report(const char* endState) {
    StandardModule::PlayerStat stat;
    stat.end_state = endState;
    stat.SendEvent("rate_me");
}

void RateDialog::OnYesClick() {
    YesNoDialog::OnYesClick();
    engine::ProtectedPrefs::SetBool(KEY_RATE_GAME, true);
    engine::Debug::Log("Rate Button pressed");
    Report("rated");
}

void RateDialog::OnNoClick() {
    YesNoDialog::OnNoClick();
    engine::Debug::Log("Declined Button pressed");
    Report("never");
}

void RateDialog::OnLaterClick() {
    YesNoDialog::OnNoClick();
    engine::Debug::Log("Remind Button pressed");
    Report("later");
}

}  // namespace lexigrid
