#pragma once
#include "play/Dialog.h"

namespace lexigrid {

// The language selection screen, reached from the settings: one button per language the player can
// choose; pressing one that is not current switches every text on screen to it.
class LanguageSelectionDialog : public Dialog {
public:
    LanguageSelectionDialog() { enableEscape = true; }
    void Bind(DialogParts& parts) override;
};

}  // namespace lexigrid
