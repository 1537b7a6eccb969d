#pragma once
#include "play/Dialog.h"

namespace lexigrid {

// The offer of a new daily challenge: play it now, or later from its button.
class DailyChallengeDialog : public Dialog {
public:
    DailyChallengeDialog() { enableEscape = true; }

    void OnPlayNowClicked();
    void OnLaterClicked();
    void Bind(DialogParts& parts) override;
};

}  // namespace lexigrid
