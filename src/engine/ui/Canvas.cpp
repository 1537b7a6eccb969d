/*
 * Keeps the list of enabled canvases, lays out their object trees and draws them. Canvases enter
 * the list in OnEnable and leave it in OnDisable or OnDestroy; only roots, those with no canvas
 * above them, are sized to the shared reference resolution and processed on their own.
 * UpdateLayout must run before Render, because Walk reads the rectangles that layout has set. Walk
 * hands matrix, rectangle, opacity and raycast state down from parent to child.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Holds plain pointers without owning them, so a canvas has to be erased before it goes away.
std::vector<Canvas*>& Registered() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

Color background = Color::White();
Vector2 reference = Canvas::kPortraitResolution;
Vector2 screen{0, 0};

// Visits a parent before its children. An inactive object is skipped with its subtree; when visit
// returns false only the children are skipped, and siblings still follow.
void WalkNode(GameObject* go, const Affine2D& parentMatrix, const Rect& parentRect, float alpha, bool blocks,
              const std::function<bool(const Canvas::Node&)>& visit) {
    if (!go->activeSelf()) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    Canvas::Node node{go, rt, parentMatrix, parentRect, alpha, blocks};
    if (rt) node.toCanvas = parentMatrix * rt->LocalMatrix(parentRect, &node.localRect);
    go->ForEachComponent<CanvasGroup>([&](CanvasGroup* g, const Component&) {
        if (!g->enabled()) return;
        // Opacity multiplies down the tree: a group of 0.5 inside another of 0.5 gives 0.25, or
        // 0.5 if it ignores parent groups. Raycast blocking, once off, stays off below unless a
        // group ignores its parents.
        node.alpha = g->ignoreParentGroups() ? g->alpha() : node.alpha * g->alpha();
        node.blocksRaycasts =
            g->ignoreParentGroups() ? g->blocksRaycasts() : node.blocksRaycasts && g->blocksRaycasts();
    });
    if (!visit(node)) return;
    for (GameObject* child : go->children())
        WalkNode(child, node.toCanvas, node.localRect, node.alpha, node.blocksRaycasts, visit);
}

void CalculateInputs(GameObject* go) {
    if (!go->activeSelf()) return;
    // Children go first, so a parent computes its inputs from values that are already current.
    for (GameObject* child : go->children()) CalculateInputs(child);
    // Layout code adds no components to the objects it lays out: their lists are walked in place.
    go->ForEachComponent<ILayoutElement>([](ILayoutElement* e, const Component&) {
        e->CalculateLayoutInputHorizontal();
        e->CalculateLayoutInputVertical();
    });
    // Runs after the layout elements of the same object, whose inputs were just refreshed.
    go->ForEachComponent<ContentSizeFitter>([](ContentSizeFitter* f, const Component&) {
        if (f->enabled()) f->SetLayout();
    });
}

// Works from the top down, the reverse of CalculateInputs: a group arranges its children before
// they arrange their own.
void SetLayouts(GameObject* go) {
    if (!go->activeSelf()) return;
    go->ForEachComponent<LayoutGroup>([](LayoutGroup* g, const Component&) {
        if (!g->enabled()) return;
        g->SetLayoutHorizontal();
        g->SetLayoutVertical();
    });
    for (GameObject* child : go->children()) SetLayouts(child);
}

}  // namespace

namespace {
void FitToCanvas(RectTransform* rt) {
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta(reference);
    rt->SetLocalScale({1, 1, 1});
    rt->SetRotation(0);
}
}  // namespace

Canvas* Canvas::Create(std::string name) {
    RectTransform* rt = RectTransform::Create(std::move(name));
    FitToCanvas(rt);
    return rt->gameObject()->AddComponent<Canvas>();
}

void Canvas::Awake() {
    RectTransform* rt = RectTransform::Of(gameObject());
    // A canvas inside another one is laid out like any node of its parent; only a root covers the screen.
    GameObject* parent = gameObject()->parent();
    // The search starts at the parent, so this canvas does not find itself.
    if (!parent || !parent->GetComponentInParent<Canvas>()) FitToCanvas(rt);
}

void Canvas::OnEnable() {
    // The resolution may have changed while this canvas was away.
    GameObject* parent = gameObject()->parent();
    if (!parent || !parent->GetComponentInParent<Canvas>())
        if (RectTransform* rt = RectTransform::Of(gameObject())) rt->SetSizeDelta(reference);
    auto& all = Registered();
    // The check keeps a canvas from being listed, and so drawn, twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void Canvas::OnDisable() { std::erase(Registered(), this); }
void Canvas::OnDestroy() { std::erase(Registered(), this); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registered()) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject* parent = c->gameObject()->parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;  // nested: drawn with its root
        out.push_back(c);
    }
    // Lower orders come first and are drawn underneath. Equal orders keep the sequence in which
    // they were enabled: A, B, C with orders 1, 0, 0 come out as B, C, A.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    return out;
}

void Canvas::RenderAll(IRenderer& renderer) {
    for (Canvas* c : ActiveCanvases()) {
        c->UpdateLayout();
        c->Render(renderer);
    }
}

void Canvas::UpdateAllLayouts() {
    for (Canvas* c : ActiveCanvases()) c->UpdateLayout();
}

Vector2 Canvas::referenceResolution() { return reference; }

void Canvas::SetReferenceResolution(Vector2 size) {
    // A size that is zero or negative in either direction is ignored without a message.
    if (size.x <= 0 || size.y <= 0 || size == reference) return;
    reference = size;
    // Only enabled canvases are listed here; a disabled root picks up the new size in OnEnable.
    for (Canvas* c : Registered()) {
        GameObject* parent = c->gameObject()->parent();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        if (RectTransform* rt = RectTransform::Of(c->gameObject())) rt->SetSizeDelta(reference);
    }
}

Vector2 Canvas::screenSize() { return screen; }
void Canvas::ReportScreenSize(Vector2 pixels) {
    if (pixels == screen) return;
    // Set before the event fires, so a listener that calls screenSize() gets the new value.
    screen = pixels;
    screenResized().Invoke(pixels);
}

Event<Vector2>& Canvas::screenResized() {
    static Event<Vector2> resized;
    return resized;
}

Color Canvas::backgroundColor() { return background; }
void Canvas::SetBackgroundColor(Color c) { background = c; }

// All inputs in the tree are computed before any group places its children, since placement relies
// on them.
void Canvas::UpdateLayout() {
    CalculateInputs(gameObject());
    SetLayouts(gameObject());
}

void Canvas::Walk(const std::function<bool(const Node&)>& visit) {
    // Starts with full opacity and raycasts on, so groups above this object have no effect on the
    // walk.
    WalkNode(gameObject(), Affine2D{}, Rect{}, 1.0f, true, visit);
}

void Canvas::Render(IRenderer& renderer) {
    Walk([&](const Node& n) {
        if (n.alpha <= 0) return false;  // an invisible group hides its whole subtree
        n.object->ForEachComponent<Graphic>([&](Graphic* g, const Component&) {
            // Parents draw before their children, which therefore appear on top.
            if (g->enabled()) g->Render(renderer, n.toCanvas, n.localRect, n.alpha);
        });
        return true;
    });
}

}  // namespace engine
