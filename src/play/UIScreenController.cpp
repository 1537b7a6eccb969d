/*
 * Initializes every screen before showing the home screen, then switches by activating the screen
 * whose id matches and deactivating the rest.
 */
#include "play/UIScreenController.h"

#include "engine/core/GameObject.h"

namespace lexigrid {

std::string UIScreenController::CurrentScreenId() { return Exists() ? Instance()->current_ : std::string(); }

void UIScreenController::Start() {
    for (const auto& s : screens)
        if (s) s->Initialize();
    Show(homeScreenId);
}

void UIScreenController::Show(const std::string& screenId) {
    current_ = screenId;
    for (const auto& s : screens) {
        UIScreen* screen = s.get();
        if (!screen) continue;
        bool shown = screen->id == screenId;
        screen->gameObject()->SetActive(shown);
        // Runs after activation, so the screen refreshes itself while its object is active.
        if (shown) screen->OnShowing();
    }
}

}  // namespace lexigrid
