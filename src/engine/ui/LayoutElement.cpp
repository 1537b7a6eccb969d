/*
 * Answers what size a node wants along an axis by polling the layout elements on its object. The
 * minimum, preferred and flexible queries share one selection rule and differ only in the getter
 * they pass. The size fitter feeds the chosen result back into its own node's rectangle, so
 * elements must have calculated their inputs before it runs.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Negative values mean "not set" and leave the decision to lower priorities. With content asking
// 120 at priority 0, a LayoutElement (priority 1) holding 80 gives 80, but one holding -1 leaves
// 120. Equal priorities yield the larger value.
template <class Get>
float Deciding(const RectTransform* rect, Get get, float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float value = fallback;
    int priority = -1000000;
    rect->gameObject()->ForEachComponent<ILayoutElement>([&](ILayoutElement* e, const Component& c) {
        if (!c.enabled()) return;
        float v = get(e);
        if (v < 0) return;
        int p = e->layoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    });
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Deciding(
                           rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                     : Deciding(
                           rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float preferred = axis == 0 ? Deciding(
                                      rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0)
                                : Deciding(
                                      rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0);
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Deciding(
                           rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : Deciding(
                           rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // A missing rect or object counts as ignored, so callers can skip it without a check of their
    // own.
    if (!rect || !rect->gameObject()) return true;
    auto* e = rect->gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() && e->ignoreLayout();
}

void ContentSizeFitter::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    for (int axis = 0; axis < 2; ++axis) {
        FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        // Sizes are read per axis inside the loop, so the vertical query runs after the width has
        // been applied.
        float size =
            mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
        rt->SetSizeWithCurrentAnchors(axis, size);
    }
}

}  // namespace engine
