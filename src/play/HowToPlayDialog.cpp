/*
 * Shows the dialog through the base class, then plays the win sound.
 */
#include "play/HowToPlayDialog.h"

#include "foundation/AudioManager.h"

namespace lexigrid {

void HowToPlayDialog::Show() {
    Dialog::Show();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Win, 1);
}

}  // namespace lexigrid
