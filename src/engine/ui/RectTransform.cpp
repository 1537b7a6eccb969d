/*
 * Places a node relative to its parent and converts between local and canvas space. Nothing is
 * cached: rectangles and matrices are recomputed by walking up the parents on each call, so a
 * change to an ancestor shows at once. Setters for derived quantities, such as canvas position or
 * size, solve back to the stored anchored position and size delta.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

void RectTransform::Stretch(Vector2 offsetMin, Vector2 offsetMax) {
    layout_.anchorMin = {0, 0};
    layout_.anchorMax = {1, 1};
    layout_.sizeDelta = offsetMax - offsetMin;
    // Uses the current pivot, so a pivot changed afterwards shifts the node. Offsets 10 and -10
    // with pivot 0.5 give sizeDelta -20 and anchoredPosition 0, an inset of 10 on both sides.
    layout_.anchoredPosition = offsetMin + Vector2::Scale(layout_.sizeDelta, layout_.pivot);
}

// Subtracts the part of the size that the anchors already supply: in a parent 300 wide with
// anchors 0 to 0.5, a size of 200 needs a sizeDelta of 50. Without a parent rectangle the size is
// stored directly.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* p = parentRect();
    float parentSize = p ? (axis == 0 ? p->rect().width : p->rect().height) : 0;
    float span = axis == 0 ? layout_.anchorMax.x - layout_.anchorMin.x : layout_.anchorMax.y - layout_.anchorMin.y;
    (axis == 0 ? layout_.sizeDelta.x : layout_.sizeDelta.y) = size - parentSize * span;
}

RectTransform* RectTransform::parentRect() const {
    GameObject* go = gameObject();
    GameObject* parent = go ? go->parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// Recurses up to the root, since a stretched node's size depends on its parent's. A node without a
// parent RectTransform is laid out against a default Rect.
Rect RectTransform::rect() const {
    RectTransform* p = parentRect();
    return ComputeRectLayout(p ? p->rect() : Rect{}, layout_).rect;
}

Vector2 RectTransform::localPosition() const {
    RectTransform* p = parentRect();
    return ComputeRectLayout(p ? p->rect() : Rect{}, layout_).localPosition;
}

Affine2D RectTransform::LocalMatrix(const Rect& parentRect, Rect* ownRect) const {
    RectLayoutResult r = ComputeRectLayout(parentRect, layout_);
    if (ownRect) *ownRect = r.rect;
    return Affine2D::TRS(r.localPosition, rotation_, {scale_.x, scale_.y});
}

Affine2D RectTransform::LocalToCanvas() const {
    RectTransform* p = parentRect();
    if (!p) return LocalMatrix({}, nullptr);
    // The node's own matrix applies first, then the parent's, so the parent's rotation and scale
    // also affect the child's offset.
    return p->LocalToCanvas() * LocalMatrix(p->rect(), nullptr);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    Affine2D inverse;
    if (!LocalToCanvas().Inverse(inverse)) return false;
    local = inverse.TransformPoint(screenPoint);
    return true;
}

// Brings the point into the parent's space, then shifts the anchored position by the difference
// from the current pivot. This works for any anchors, because the anchor reference point cancels
// out. If the parent's matrix has no inverse, the node stays where it is.
void RectTransform::SetCanvasPosition(Vector2 canvasPoint) {
    RectTransform* p = parentRect();
    Vector2 local = canvasPoint;
    if (p) {
        Affine2D inverse;
        if (!p->LocalToCanvas().Inverse(inverse)) return;
        local = inverse.TransformPoint(canvasPoint);
    }
    layout_.anchoredPosition += local - localPosition();
}

bool RectTransform::GetTweenValue(TweenProperty property, TweenValue& value) const {
    switch (property) {
        case TweenProperty::Position:
            value = TweenValue(CanvasPosition());
            return true;
        case TweenProperty::LocalPosition:
            value = TweenValue(layout_.anchoredPosition);
            return true;
        case TweenProperty::Scale:
            value = TweenValue(scale_);
            return true;
        case TweenProperty::Rotation:
            // Rotation travels in the third component, which SetTweenValue reads back as value[2].
            value = TweenValue(0, 0, rotation_);
            return true;
        case TweenProperty::Size:
            value = TweenValue(layout_.sizeDelta);
            return true;
        default:
            return false;
    }
}

void RectTransform::SetTweenValue(TweenProperty property, const TweenValue& value) {
    switch (property) {
        case TweenProperty::Position:
            SetCanvasPosition(value.AsVector2());
            break;
        case TweenProperty::LocalPosition:
            layout_.anchoredPosition = value.AsVector2();
            break;
        case TweenProperty::Scale:
            scale_ = value.AsVector3();
            break;
        case TweenProperty::Rotation:
            rotation_ = value[2];
            break;
        case TweenProperty::Size:
            layout_.sizeDelta = value.AsVector2();
            break;
        default:
            break;
    }
}

}  // namespace engine
