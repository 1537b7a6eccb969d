#pragma once
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/input/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioFile.h"

namespace StandardModule {

// The standard button: a click (or submit) does the button's action, then plays its preset sound. Pointer
// enter selects it and exit deselects it. A multi-image button cross-fades all its graphics together.
class MoskButton : public engine::Button {
public:
    bool playAudioOnClick = true;
    AudioTypeEnum buttonAudioOnClick = Click;
    bool isMultiImageButton = false;  // set before the button wakes
    std::vector<engine::ObjectRef<engine::Graphic>> graphics;

    void SetOnClickAudio(AudioTypeEnum audioType) { buttonAudioOnClick = audioType; }

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit() override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void DoStateTransition(SelectionState state, bool instant) override;
};

// What MoskButton and MoskToggle share: their graphics (this object's and its children's), the sound of
// a use, the pointer selecting the control, and the cross-fade of every graphic to a state's colour.
struct MoskControl {
    static std::vector<engine::ObjectRef<engine::Graphic>> CollectGraphics(engine::GameObject* object);
    static void PlayPreset(bool enabled, AudioTypeEnum audioType);
    static void Deselect(engine::GameObject* object);
    // `except`: a graphic left alone (a toggle's check, whose opacity shows whether it is on).
    static void CrossFade(const std::vector<engine::ObjectRef<engine::Graphic>>& graphics,
                          const engine::ColorBlock& colors, engine::Selectable::SelectionState state, bool instant,
                          const engine::Graphic* except = nullptr);
};

}  // namespace StandardModule
