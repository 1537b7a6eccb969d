#pragma once
#include <optional>

#include "engine/base/AnimationCurve.h"
#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace lexigrid {

// One entry of the word list; a found word fills with its colour while it pulses.
class WordListItem : public engine::Component {
public:
    engine::ObjectRef<engine::Text> wordText;
    engine::ObjectRef<engine::GameObject> foundIndicator;
    engine::ObjectRef<engine::Image> fillImage;
    engine::ObjectRef<engine::Image> baseImage;
    // A line through the word once it is found, so that it reads as found without its colour.
    engine::ObjectRef<engine::RectTransform> strikeThrough;
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::Constant(1);
    float animLength = 1;
    float currentAnim = 0;

    void ResetWordItem();
    void WordFound(engine::Color colour);
    // The background for the current light or dark mode.
    void UpdateBackground();
    // The line as long as the word, as thick as its size asks.
    void FitStrike();

private:
    engine::Routine WordFoundAnimation(engine::Color foundColour);
    engine::RoutineHandle running_;
};

}  // namespace lexigrid
