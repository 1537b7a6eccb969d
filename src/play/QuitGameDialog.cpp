/*
 * Drops the yes listeners present after the base start, leaving one that quits.
 */
#include "play/QuitGameDialog.h"

#include "engine/core/Application.h"

namespace lexigrid {

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    onYesClick.RemoveAllListeners();
    onYesClick.AddListener([] { engine::Application::Quit(); });
}

}  // namespace lexigrid
