/*
 * Collects the children a layout group arranges and turns positions measured from the group's
 * top-left corner into anchored positions. The start offset and the placing calls work on one axis
 * at a time, 0 for x and 1 for y.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    if (!gameObject()) return out;
    for (GameObject* child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (rt && !LayoutUtility::IgnoresLayout(rt)) out.push_back(rt);
    }
    return out;
}

std::vector<RectTransform*> LayoutGroup::allChildren() const {
    std::vector<RectTransform*> out;
    if (!gameObject()) return out;
    for (GameObject* child : gameObject()->children())
        if (RectTransform* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

// With both anchors on the parent's top-left corner, sizeDelta is the child's size and
// anchoredPosition is its pivot's offset from that corner. The other axis keeps its stored values.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    if (!child) return;
    child->SetAnchors({0, 1}, {0, 1});
    Vector2 sd = child->sizeDelta(), ap = child->anchoredPosition(), pv = child->pivot();
    if (axis == 0) {
        sd.x = size;
        ap.x = pos + size * pv.x;
    } else {
        sd.y = size;
        // Canvas y grows upwards while pos runs down: pos 10, size 40 and pivot 0.5 give -30, so
        // the top edge lies at -10.
        ap.y = -pos - size * (1 - pv.y);
    }
    child->SetSizeDelta(sd);
    child->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
    if (!child) return;
    SetChildAlongAxis(child, axis, pos, axis == 0 ? child->sizeDelta().x : child->sizeDelta().y);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
    // Negative when the content overflows, and a nonzero fraction then starts it before the
    // padding. With 200 available, 100 of content, padding 10 on each side and fraction 0.5, the
    // surplus is 80 and the start 10 + 40 = 50.
    float surplus = available - required;
    float fraction = axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
    return (axis == 0 ? padding_.left : padding_.top) + surplus * fraction;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

}  // namespace engine
