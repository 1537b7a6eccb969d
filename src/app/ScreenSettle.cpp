/*
 * Answers whether the screen stands still by polling the live tweens, animators and top bar; it
 * keeps no state, so a caller can ask after any frame.
 */
#include "app/ScreenSettle.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/GameObject.h"
#include "play/TopBar.h"

namespace lexigrid {
namespace {

// Disabled, stopped and looping tweens do not count, and a scene without tweens is at rest.
bool TweensAtRest() {
    const auto tweens = engine::FindObjectsOfType<engine::Tween>();
    return std::none_of(tweens.begin(), tweens.end(), [](const engine::Tween* t) {
        return t->enabled() && t->isPlaying() && t->loop() == engine::TweenLoop::None;
    });
}

bool AnimatorsAtRest() {
    const auto animators = engine::FindObjectsOfType<engine::Animator>();
    return std::all_of(animators.begin(), animators.end(), [](const engine::Animator* a) {
        const engine::AnimatorController* controller = a->controller();
        if (!controller) return true;
        const auto state =
            std::find_if(controller->states.begin(), controller->states.end(),
                         [a](const engine::AnimatorState& s) { return s.name == a->currentStateName(); });
        // A state with no clip has nothing to wait for, and a looping one would never finish.
        if (state == controller->states.end() || !state->clip || state->clip->loop) return true;
        return a->normalizedTime() >= 1;
    });
}

bool ProgressAtRest() {
    const TopBar* bar = engine::FindObjectOfType<TopBar>();
    const engine::Image* fill = bar ? bar->progressBarFill.get() : nullptr;
    // Compares within a tolerance: a fill of 0.499 for a target of 0.5 is at rest.
    return !fill || std::abs(fill->fillAmount() - bar->targetFill) < 0.002f;
}

}  // namespace

bool ScreenSettle::AtRest() { return TweensAtRest() && AnimatorsAtRest() && ProgressAtRest(); }

}  // namespace lexigrid
