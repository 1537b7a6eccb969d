#include "engine/input/Button.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit() {
    Press();
    // Show the press briefly, as a click would.
    DoStateTransition(SelectionState::Pressed, false);
    DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
