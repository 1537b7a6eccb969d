/*
 * Limits a group's opacity, offers it to tweens and decides from an object's ancestors whether its
 * controls may be used.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

// Searches from the object up to the root. The interactable check comes first, so a group that
// ignores its parents can still refuse; if it allows input, groups further up are not asked.
// Without any enabled group the answer is true.
bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable()) return false;
            if (g->ignoreParentGroups()) return true;
        }
    }
    return true;
}

bool CanvasGroup::GetTweenValue(TweenProperty property, TweenValue& value) const {
    if (property != TweenProperty::GroupAlpha) return false;
    value = TweenValue(alpha_);
    return true;
}

void CanvasGroup::SetTweenValue(TweenProperty property, const TweenValue& value) {
    if (property == TweenProperty::GroupAlpha) SetAlpha(value[0]);
}

}  // namespace engine
