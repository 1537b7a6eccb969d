/*
 * Passes each input to the base toggle first, then adds a preset sound after a click or submit and
 * a selection change as the pointer enters or leaves. A multi-image toggle replaces the base
 * colour transition with a cross-fade over its collected graphics.
 */
#include "foundation/MoskToggle.h"

#include "foundation/MoskButton.h"

namespace StandardModule {

void MoskToggle::Awake() {
    // Filled before the base Awake, so a state change made while waking already finds the list.
    if (isMultiImageToggle) graphics = MoskControl::CollectGraphics(gameObject());
    engine::Toggle::Awake();
}

void MoskToggle::OnPointerClick(engine::PointerEventData& e) {
    engine::Toggle::OnPointerClick(e);
    MoskControl::PlayPreset(playAudioOnClick, audioOnToggleClick);
}

void MoskToggle::OnSubmit() {
    engine::Toggle::OnSubmit();
    MoskControl::PlayPreset(playAudioOnClick, audioOnToggleClick);
}

void MoskToggle::OnPointerEnter(engine::PointerEventData& e) {
    engine::Toggle::OnPointerEnter(e);
    Select();
}

void MoskToggle::OnPointerExit(engine::PointerEventData& e) {
    engine::Toggle::OnPointerExit(e);
    MoskControl::Deselect(gameObject());
}

void MoskToggle::DoStateTransition(SelectionState state, bool instant) {
    // Objects built in code may be switched to several images after waking: collect them then.
    if (isMultiImageToggle && graphics.empty()) graphics = MoskControl::CollectGraphics(gameObject());
    if (isMultiImageToggle) MoskControl::CrossFade(graphics, colors(), state, instant, graphic());
    else engine::Toggle::DoStateTransition(state, instant);
}

}  // namespace StandardModule
