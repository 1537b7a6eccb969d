#pragma once
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/input/Toggle.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioFile.h"

namespace StandardModule {

// The standard toggle: like MoskButton, it plays its preset sound when used and can cross-fade several
// graphics together.
class MoskToggle : public engine::Toggle {
public:
    bool playAudioOnClick = true;
    AudioTypeEnum audioOnToggleClick = Click;
    bool isMultiImageToggle = false;  // set before the toggle wakes
    std::vector<engine::ObjectRef<engine::Graphic>> graphics;

    void SetOnToggleAudio(AudioTypeEnum audioType) { audioOnToggleClick = audioType; }

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit() override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void DoStateTransition(SelectionState state, bool instant) override;
};

}  // namespace StandardModule
