#pragma once
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Sizes a node offers to layout groups and size fitters (text, images, layout groups themselves).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called children first, before the sizes are read (a layout group sums its children here).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    // The highest priority element of an object that sets a value (>= 0) decides it.
    virtual int layoutPriority() const { return 0; }
};

// Fixed sizes set by hand, taking precedence over what the node's content would ask for.
class LayoutElement : public Component, public ILayoutElement {
public:
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return 1; }
    bool ignoreLayout() const { return ignoreLayout_; }

    void SetMinWidth(float v) { minWidth_ = v; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; }
    void SetFlexibleWidth(float v) { flexibleWidth_ = v; }
    void SetMinHeight(float v) { minHeight_ = v; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; }
    void SetFlexibleHeight(float v) { flexibleHeight_ = v; }
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }

private:
    float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
    float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
    bool ignoreLayout_ = false;
};

// What layout groups read from a child: the deciding value of each of its layout elements.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);  // never below the minimum
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static bool IgnoresLayout(const RectTransform* rect);
};

// Sizes its own node to its preferred size along the chosen axes (a label that fits its text).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout();
};

}  // namespace engine
