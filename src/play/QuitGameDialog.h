#pragma once
#include "play/YesNoDialog.h"

namespace lexigrid {

// "Quit the game?": yes quits the application.
class QuitGameDialog : public YesNoDialog {
protected:
    void Start() override;
};

}  // namespace lexigrid
