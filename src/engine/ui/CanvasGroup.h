#pragma once
#include "engine/core/Component.h"
#include "engine/ui/TweenTarget.h"

namespace engine {

class GameObject;

// Opacity and input switches for a whole subtree.
class CanvasGroup : public Component, public TweenTarget {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to 0..1
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // Whether the groups around an object (itself included) let its controls be used.
    static bool AllowsInteraction(const GameObject* object);

    // Tweens: GroupAlpha.
    bool GetTweenValue(TweenProperty property, TweenValue& value) const override;
    void SetTweenValue(TweenProperty property, const TweenValue& value) override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
