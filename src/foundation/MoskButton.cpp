/*
 * Adds sound, hover selection and tinting of several graphics to the engine's button. MoskControl
 * holds the shared helpers as functions that take what they need as arguments, and MoskButton
 * calls them from its overrides around the base behaviour. Pointer and submit events go to the
 * base first, then to the extras. State changes go either to CrossFade or to the base, never to
 * both.
 */
#include "foundation/MoskButton.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "foundation/AudioManager.h"

namespace StandardModule {

std::vector<engine::ObjectRef<engine::Graphic>> MoskControl::CollectGraphics(engine::GameObject* object) {
    std::vector<engine::ObjectRef<engine::Graphic>> out;
    // A null object gives an empty list.
    if (!object) return out;
    for (engine::Graphic* g : object->GetComponentsInChildren<engine::Graphic>(true)) out.emplace_back(g);
    return out;
}

void MoskControl::PlayPreset(bool enabled, AudioTypeEnum audioType) {
    if (enabled && AudioManager::Exists()) AudioManager::PlayPresetSFX(audioType, 1);
}

void MoskControl::Deselect(engine::GameObject* object) {
    auto& events = engine::EventSystem::current();
    // Clears the selection only while this object still holds it, so a control that was selected
    // in the meantime keeps it.
    if (events.currentSelectedGameObject() == object) events.SetSelectedGameObject(nullptr);
}

void MoskControl::CrossFade(const std::vector<engine::ObjectRef<engine::Graphic>>& graphics,
                            const engine::ColorBlock& colors, engine::Selectable::SelectionState state, bool instant,
                            const engine::Graphic* except) {
    using State = engine::Selectable::SelectionState;
    engine::Color c;
    switch (state) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
        // States without a case above fade to white instead of a colour from the block.
        default:
            c = engine::Color::White();
            break;
    }
    // References to destroyed graphics are skipped, as is the one passed as except, which keeps
    // its colour. An instant change is a fade of zero length.
    for (const auto& g : graphics)
        if (g && g.get() != except) g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
}

void MoskButton::Awake() {
    if (isMultiImageButton) graphics = MoskControl::CollectGraphics(gameObject());
    engine::Button::Awake();
}

void MoskButton::OnPointerClick(engine::PointerEventData& e) {
    engine::Button::OnPointerClick(e);
    MoskControl::PlayPreset(playAudioOnClick, buttonAudioOnClick);
}

void MoskButton::OnSubmit() {
    engine::Button::OnSubmit();
    // Submitting plays the same sound as a click, under the same switch.
    MoskControl::PlayPreset(playAudioOnClick, buttonAudioOnClick);
}

void MoskButton::OnPointerEnter(engine::PointerEventData& e) {
    engine::Button::OnPointerEnter(e);
    // Hovering also selects the button, and OnPointerExit gives that selection up again.
    Select();
}

void MoskButton::OnPointerExit(engine::PointerEventData& e) {
    engine::Button::OnPointerExit(e);
    MoskControl::Deselect(gameObject());
}

void MoskButton::DoStateTransition(SelectionState state, bool instant) {
    // Objects built in code may be switched to several images after waking: collect them then.
    if (isMultiImageButton && graphics.empty()) graphics = MoskControl::CollectGraphics(gameObject());
    // The base transition is left out in this mode, so the tint comes from CrossFade alone. While
    // the list is empty, each transition tries to collect again.
    if (isMultiImageButton) MoskControl::CrossFade(graphics, colors(), state, instant);
    else engine::Button::DoStateTransition(state, instant);
}

}  // namespace StandardModule
