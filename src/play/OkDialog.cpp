#include "play/OkDialog.h"

#include "foundation/AudioManager.h"

namespace lexigrid {

void OkDialog::OnOkClick() {
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    onOkClick.Invoke();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

}  // namespace lexigrid
