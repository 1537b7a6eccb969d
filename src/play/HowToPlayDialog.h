#pragma once
#include "play/Dialog.h"

namespace lexigrid {

// The rules of the game on one page; greets the player with the win sound.
class HowToPlayDialog : public Dialog {
public:
    HowToPlayDialog() { enableEscape = true; }
    void Show() override;
};

}  // namespace lexigrid
