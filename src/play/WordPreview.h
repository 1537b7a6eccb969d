#pragma once
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"

namespace lexigrid {

// The label above the grid showing the letters under the finger; its drag sound rises in pitch as the
// selection grows and falls as it shrinks.
class WordPreview : public engine::Component {
public:
    static constexpr float kPitchStep = 0.0833333f;

    engine::ObjectRef<engine::Text> previewText;
    engine::ObjectRef<engine::GameObject> textContainer;
    engine::ObjectRef<engine::Animator> previewAnimator;
    std::string lastSetLetters;
    float currentPitch = 1;
    float maxPitch = 2;

    void SetPreviewText(const std::string& letters);
    void CorrectAnim();
    void WrongAnim();
    void HidePreview();

private:
    void Result(const char* trigger, int sound);
    size_t shownLength_ = 0;
};

}  // namespace lexigrid
