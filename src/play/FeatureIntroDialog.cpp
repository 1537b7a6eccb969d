/*
 * Wires the intro's title animation and its button to the shared dialog base. Pressing the button
 * stores the feature's key as seen before closing; closing by another route does not store it
 * here.
 */
#include "play/FeatureIntroDialog.h"

#include "engine/animation/Animator.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "foundation/AudioManager.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void FeatureIntroDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    titleAnim = parts.AnimatorOf("titleAnim");
    parts.OnClick("GotIt", [this] { GotIt(); });
}

void FeatureIntroDialog::Start() {
    Dialog::Start();
    ShowTitleSoon(titleAnim);
}

void FeatureIntroDialog::GotIt() {
    StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
    engine::ProtectedPrefs::SetBool(key_, true);
    Close();
}

}  // namespace lexigrid
