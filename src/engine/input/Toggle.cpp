/*
 * Holds an on/off value that clicks and submits flip, and shows it through the alpha of a second
 * graphic, apart from the base class's state colours.
 */
#include "engine/input/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    PlayEffect(true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    PlayEffect(true);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    PlayEffect(!isActiveAndEnabled());
    // Runs last, so a listener that reads isOn() sees the new value.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    // Guards user input only; SetIsOn works on a disabled control.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) { InternalToggle(); }
void Toggle::OnSubmit() { InternalToggle(); }

}  // namespace engine
