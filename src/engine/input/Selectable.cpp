/*
 * Keeps three flags, set by pointer and selection events, and turns them into one visual state for
 * the target graphic. The event handlers change a flag and then call EvaluateAndTransition, which
 * works the state out again and fades the graphic to that state's colour. The state itself is not
 * stored, so a changed flag or interactability shows only after the next evaluation.
 */
#include "engine/input/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    // A graphic assigned before Awake is kept.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Called directly because EvaluateAndTransition returns early for a component that is not
    // active and enabled.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // interactable_ is already false here, so a transition set off by the deselection resolves to
    // Disabled.
    if (!v && EventSystem::current().currentSelectedGameObject() == gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The first match wins: a control that is both hovered and selected shows Selected, and
    // Disabled hides any flag.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
    Color c;
    switch (state) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    // Alpha is scaled too: (1, 1, 1, 1) with a multiplier of 0.5 gives 0.5 in all four channels.
    return {c.r * colors_.colorMultiplier, c.g * colors_.colorMultiplier, c.b * colors_.colorMultiplier,
            c.a * colors_.colorMultiplier};
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (Graphic* g = targetGraphic_.get())
        g->CrossFadeColor(StateColor(state), instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control disabled during a press does not stay
    // pressed.
    pointerDown_ = false;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}
void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}
void Selectable::Select() {
    if (IsInteractable()) EventSystem::current().SetSelectedGameObject(gameObject());
}

}  // namespace engine
