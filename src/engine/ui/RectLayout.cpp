/*
 * Converts between anchor-based layout input and a concrete pivot position and size, in both
 * directions. The two functions share the same anchor reference formula and must change together
 * to remain inverses.
 */
#include "engine/ui/RectLayout.h"

namespace engine {

RectLayoutResult ComputeRectLayout(const Rect& parentRect, const RectLayoutInput& in) {
    Vector2 parentSize = parentRect.size();
    Vector2 anchorSpan = Vector2::Scale(parentSize, in.anchorMax - in.anchorMin);
    Vector2 size = anchorSpan + in.sizeDelta;
    // The pivot's reference point sits inside the anchor span at the pivot's fraction.
    Vector2 anchorRef =
        parentRect.min() +
        Vector2::Scale(parentSize, in.anchorMin + Vector2::Scale(in.anchorMax - in.anchorMin, in.pivot));
    RectLayoutResult out;
    out.localPosition = anchorRef + in.anchoredPosition;
    // For a parent 200 wide, anchors 0 to 1, sizeDelta -20 and pivot 0.5, the width is 180 and the
    // rectangle starts at x -90.
    out.rect = {-in.pivot.x * size.x, -in.pivot.y * size.y, size.x, size.y};
    return out;
}

void SolveRectLayout(const Rect& parentRect, Vector2 localPosition, Vector2 size, RectLayoutInput& in) {
    Vector2 parentSize = parentRect.size();
    in.sizeDelta = size - Vector2::Scale(parentSize, in.anchorMax - in.anchorMin);
    Vector2 anchorRef =
        parentRect.min() +
        Vector2::Scale(parentSize, in.anchorMin + Vector2::Scale(in.anchorMax - in.anchorMin, in.pivot));
    in.anchoredPosition = localPosition - anchorRef;
}

}  // namespace engine
