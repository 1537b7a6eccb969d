#pragma once
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"

namespace engine {

// The rect-transform model as plain arithmetic. A node's rectangle is placed inside its parent's rectangle
// by anchors (fractions of the parent's size), a pivot (fraction of its own size), an anchored position
// (offset of the pivot from the anchor reference point) and a size delta (size beyond the anchor span).
struct RectLayoutInput {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
};

struct RectLayoutResult {
    Vector2 localPosition;  // the pivot, in the parent's local space (the parent's pivot is the origin)
    Rect rect;              // the node's rectangle in its own local space (its pivot is the origin)
};

// parentRect: the parent's rectangle in the parent's local space.
RectLayoutResult ComputeRectLayout(const Rect& parentRect, const RectLayoutInput& input);

// The size delta and anchored position that give the node exactly `size` and pivot position `localPosition`
// in the parent's space under the node's anchors and pivot (what a layout group needs to place a child).
void SolveRectLayout(const Rect& parentRect, Vector2 localPosition, Vector2 size, RectLayoutInput& input);

}  // namespace engine
