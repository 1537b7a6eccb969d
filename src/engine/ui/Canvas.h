#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Affine2D.h"
#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector.h"
#include "engine/core/Component.h"
#include "engine/ui/Renderer.h"

namespace engine {

class GameObject;
class RectTransform;

// The root of a UI tree, drawn over the screen without a camera. Its rectangle is the reference
// resolution (portrait 1080x1920 until the scene picks another for the window's shape): the platform
// letterboxes it, and screen points are canvas units with the origin at the bottom-left corner. Children
// draw in sibling order, later ones on top; canvases draw by sorting order.
class Canvas : public Component {
public:
    static constexpr Vector2 kPortraitResolution{1080, 1920};

    // The size every root canvas covers; setting it resizes them all at once.
    static Vector2 referenceResolution();
    static void SetReferenceResolution(Vector2 size);
    // The picture's size in pixels, as the platform last reported it (none until it does).
    static Vector2 screenSize();
    static void ReportScreenSize(Vector2 pixels);
    // Raised when a reported size differs from the one before.
    static Event<Vector2>& screenResized();

    // A root object with its RectTransform already covering the canvas (usable before it wakes).
    static Canvas* Create(std::string name);

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Root canvases that are active and enabled, in drawing order (lowest sorting order first).
    static std::vector<Canvas*> ActiveCanvases();
    // Layout, then drawing, of every active canvas.
    static void RenderAll(IRenderer& renderer);
    static void UpdateAllLayouts();
    // The clear colour the platform paints behind the canvases.
    static Color backgroundColor();
    static void SetBackgroundColor(Color c);

    void UpdateLayout();
    void Render(IRenderer& renderer);

    struct Node {
        GameObject* object;
        RectTransform* rect;
        Affine2D toCanvas;
        Rect localRect;
        float alpha;          // product of the enclosing groups' opacity
        bool blocksRaycasts;  // no enclosing group lets pointers through
    };
    // Visits active nodes in drawing order; return false to skip a node's children.
    void Walk(const std::function<bool(const Node&)>& visit);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
