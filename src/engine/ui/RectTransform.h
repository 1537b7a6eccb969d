#pragma once
#include <string>

#include "engine/base/Affine2D.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"
#include "engine/core/Component.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TweenTarget.h"

namespace engine {

// Placement of a UI node inside its parent's rectangle (see RectLayout for the arithmetic). Units are
// canvas units; y grows upwards. Rotation is in degrees about the screen normal, counter-clockwise.
class RectTransform : public Component, public TweenTarget {
public:
    // A new object carrying a RectTransform, under `parent` (which should carry one too).
    static RectTransform* Create(std::string name, GameObject* parent = nullptr);
    static RectTransform* Create(std::string name, RectTransform* parent) {
        return Create(std::move(name), parent ? parent->gameObject() : nullptr);
    }
    // The object's RectTransform, added when missing.
    static RectTransform* Of(GameObject* object);

    Vector2 anchorMin() const { return layout_.anchorMin; }
    Vector2 anchorMax() const { return layout_.anchorMax; }
    Vector2 pivot() const { return layout_.pivot; }
    Vector2 anchoredPosition() const { return layout_.anchoredPosition; }
    Vector2 sizeDelta() const { return layout_.sizeDelta; }
    Vector3 localScale() const { return scale_; }
    float rotation() const { return rotation_; }
    const RectLayoutInput& layoutInput() const { return layout_; }

    void SetAnchorMin(Vector2 v) { layout_.anchorMin = v; }
    void SetAnchorMax(Vector2 v) { layout_.anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        layout_.anchorMin = min;
        layout_.anchorMax = max;
    }
    void SetPivot(Vector2 v) { layout_.pivot = v; }
    void SetAnchoredPosition(Vector2 v) { layout_.anchoredPosition = v; }
    void SetSizeDelta(Vector2 v) { layout_.sizeDelta = v; }
    void SetLocalScale(Vector3 v) { scale_ = v; }
    void SetRotation(float degrees) { rotation_ = degrees; }
    // Anchors (0,0)-(1,1) with the given insets from the parent's edges (zero: covers the parent).
    void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});
    // Size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The parent's RectTransform, or null at a root.
    RectTransform* parentRect() const;
    // This node's rectangle in its own space (the pivot is the origin).
    Rect rect() const;
    // The pivot in the parent's space.
    Vector2 localPosition() const;
    // Local units to canvas units, through every ancestor.
    Affine2D LocalToCanvas() const;
    // Local matrix given the parent's rectangle (what the canvas walk uses).
    Affine2D LocalMatrix(const Rect& parentRect, Rect* ownRect) const;
    // A canvas point (an overlay canvas has no camera: screen points are canvas points) in local units.
    // False when the node is scaled to nothing.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    Vector2 CanvasPosition() const { return LocalToCanvas().TransformPoint({0, 0}); }
    // Moves the pivot to a canvas point, or to a point in the parent's space (through the anchored position).
    void SetCanvasPosition(Vector2 canvasPoint);
    void SetLocalPosition(Vector2 parentPoint) { layout_.anchoredPosition += parentPoint - localPosition(); }

    // Tweens: Position (canvas point), LocalPosition (anchored position), Scale, Rotation (z), Size (size delta).
    bool GetTweenValue(TweenProperty property, TweenValue& value) const override;
    void SetTweenValue(TweenProperty property, const TweenValue& value) override;

private:
    RectLayoutInput layout_;
    Vector3 scale_{1, 1, 1};
    float rotation_ = 0;
};

}  // namespace engine
