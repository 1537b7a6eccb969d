/*
 * Connects the two buttons to their handlers, which run the listeners first and close the dialog
 * last.
 */
#include "play/YesNoDialog.h"

#include "foundation/AudioManager.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void YesNoDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    parts.OnClick("OnYesClick", [this] { OnYesClick(); });
    parts.OnClick("OnNoClick", [this] { OnNoClick(); });
}

void YesNoDialog::OnYesClick() {
    // Listeners run before Close, so they act before this handler closes the dialog.
    onYesClick.Invoke();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

void YesNoDialog::OnNoClick() {
    onNoClick.Invoke();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

}  // namespace lexigrid
