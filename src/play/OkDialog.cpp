/*
 * Wires the single button of a notice: a click runs the onOkClick listeners first, and the dialog
 * closes only after they return.
 */
#include "play/OkDialog.h"

#include "foundation/AudioManager.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void OkDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    parts.OnClick("OnOkClick", [this] { OnOkClick(); });
}

void OkDialog::OnOkClick() {
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    onOkClick.Invoke();
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    Close();
}

}  // namespace lexigrid
