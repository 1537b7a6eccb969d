#pragma once
#include <vector>

#include "engine/base/Vector.h"
#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// Inner margins of a layout group, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Base of layouts that place their node's children. The canvas calls CalculateLayoutInput* children first
// and SetLayout* parents first, every frame before drawing and hit testing. Positions passed to
// SetChildAlongAxis are measured from the node's top-left corner, x to the right and y downwards.
class LayoutGroup : public Component, public ILayoutElement {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(RectOffset p) { padding_ = p; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    RectTransform* rectTransform() const;
    // Active children that take part in layout.
    std::vector<RectTransform*> rectChildren() const;
    // Every child with a RectTransform, shown or hidden.
    std::vector<RectTransform*> allChildren() const;

protected:
    // Anchors the child at the top-left corner and places it: pos from the corner, size along the axis.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
    // Where content `requiredSpaceWithoutPadding` long starts on the axis under the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

private:
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {-1, -1};
};

}  // namespace engine
