#include "play/YesNoDialog.h"

#include "foundation/AudioManager.h"

namespace lexigrid {

void YesNoDialog::OnYesClick() {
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
