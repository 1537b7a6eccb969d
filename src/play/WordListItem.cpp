/*
 * Moves one word-list entry between its plain and its found look. ResetWordItem restores the plain
 * one, while WordFound starts a coroutine that advances once per frame and ends with a full fill,
 * dimmed text and normal scale. Both first stop the routine held in running_, since a leftover one
 * would go on writing to the same widgets.
 */
#include "play/WordListItem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/ui/RectTransform.h"
#include "play/LexigridController.h"
#include "play/ThemeController.h"

namespace lexigrid {
namespace {

void SetTextAlpha(engine::Text* t, float a) {
    if (t) t->SetColor(t->color().WithAlpha(a));
}

}  // namespace

void WordListItem::UpdateBackground() {
    engine::Image* base = baseImage.get();
    LexigridController* c = LexigridController::Current();
    ThemeController* theme = c ? c->ThemeControl.get() : nullptr;
    // Without a current controller or theme the colour stays as it was.
    if (!base || !theme) return;
    base->SetColor(c->DarkMode ? theme->lightModeAccent : theme->lightMode);
}

void WordListItem::FitStrike() {
    engine::RectTransform* line = strikeThrough.get();
    engine::Text* text = wordText.get();
    if (!line || !text) return;
    // A twelfth of the font size, rounded, but at least 2: size 36 gives 3, size 12 gives 2.
    line->SetSizeDelta({text->preferredWidth() + 8, std::max(2.0f, std::round(text->fontSize() / 12.0f))});
}

void WordListItem::ResetWordItem() {
    UpdateBackground();
    if (auto* line = strikeThrough.get()) line->gameObject()->SetActive(false);
    StopRoutine(running_);
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->SetLocalScale({1, 1, 1});
    if (auto* fill = fillImage.get()) fill->SetFillAmount(0);
    SetTextAlpha(wordText.get(), 1);
}

void WordListItem::WordFound(engine::Color colour) {
    StopRoutine(running_);
    running_ = StartRoutine(WordFoundAnimation(colour));
}

engine::Routine WordListItem::WordFoundAnimation(engine::Color foundColour) {
    currentAnim = 0;
    if (auto* fill = fillImage.get()) {
        fill->SetColor(foundColour);
        fill->SetFillAmount(0);
    }
    if (auto* line = strikeThrough.get()) {
        FitStrike();
        line->gameObject()->SetActive(true);
    }
    auto* rt = GetComponent<engine::RectTransform>();
    // Lengths at or below the fill's 0.2 s head start fill at once rather than dividing by zero.
    float fillLength = animLength - 0.2f;
    // An animLength of 0 skips the loop and goes straight to the end state below.
    while (currentAnim < animLength) {
        currentAnim += static_cast<float>(engine::Time::deltaTime());
        float t = animLength > 0 ? currentAnim / animLength : 1;
        float s = scaleCurve.Evaluate(t);
        if (rt) rt->SetLocalScale({s, s, 1});
        if (auto* fill = fillImage.get())
            fill->SetFillAmount(fillLength > 0 ? std::clamp(currentAnim / fillLength, 0.0f, 1.0f) : 1);
        if (engine::Text* text = wordText.get()) {
            // Blends from the alpha already reached, so it nears 0.4 faster than t alone: from 1,
            // t = 0.5 gives 0.7, then t = 0.75 gives 0.475.
            float a = text->color().a;
            SetTextAlpha(text, a + std::clamp(t, 0.0f, 1.0f) * (0.4f - a));
        }
        co_await engine::NextFrame{};
    }
    // The last step can overshoot animLength and the curve may end at another scale, so the end
    // state is set exactly.
    SetTextAlpha(wordText.get(), 0.4f);
    if (auto* fill = fillImage.get()) fill->SetFillAmount(1);
    if (rt) rt->SetLocalScale({1, 1, 1});
}

}  // namespace lexigrid
