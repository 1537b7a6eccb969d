/*
 * Turns pointer presses, moves and releases into handler calls on UI objects, and holds the
 * per-frame key and pointer flags behind Input. Each pointer event hit-tests the active canvases,
 * updates which objects are hovered, then calls the handlers of the object found by searching
 * upwards from the hit. PointerDown records the press and drag targets, PointerMove turns a far
 * enough move into a drag, and PointerUp decides on the click and clears the press. Key flags are
 * stored as frame numbers and compared with the current frame, so they lapse without being
 * cleared.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The first object from `object` upwards with an enabled component implementing T.
template <class T>
GameObject* FindHandler(GameObject* object, T** handler = nullptr) {
    for (GameObject* o = object; o; o = o->parent()) {
        // An inactive object is passed over, but the search goes on with its parent.
        if (!o->activeInHierarchy()) continue;
        for (T* h : o->GetComponents<T>()) {
            // Handler interfaces do not derive from Component, so a cross-cast finds the component
            // behind one. A handler that is no Component counts as enabled.
            auto* c = dynamic_cast<Component*>(h);
            if (c && !c->isActiveAndEnabled()) continue;
            if (handler) *handler = h;
            return o;
        }
    }
    return nullptr;
}

// Calls each enabled T on this one object, without going up to its ancestors; callers pick the
// object with FindHandler first where that is wanted. A null object is ignored.
template <class T, class F>
void Execute(GameObject* object, F&& call) {
    if (!object) return;
    for (T* h : object->GetComponents<T>()) {
        auto* c = dynamic_cast<Component*>(h);
        // Tested just before each call, so a handler can disable a later one on the same object
        // and it will be skipped.
        if (c && !c->isActiveAndEnabled()) continue;
        call(*h);
    }
}

int64_t backKeyFrame = -1;
// F12 has to stay the last key in the enum: its value 7 plus 1 gives the 8 slots.
constexpr int kKeyCount = static_cast<int>(KeyCode::F12) + 1;
// A new key needs its own -1 here: a missing initializer means 0, which would read as a press in
// frame 0.
int64_t keyFrames[kKeyCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
Vector2 lastPointer;
// Pressed pointers over all ids; EventSystem counts them and Input reads the count.
int pointersDown = 0;
int64_t activityFrame = -1;

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem system;
    return system;
}

// Collects hits in the order the canvases are walked and reverses them at the end. An object with
// several graphics under the point appears once for each.
std::vector<EventSystem::RaycastResult> EventSystem::RaycastAll(Vector2 position) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        canvas->UpdateLayout();
        canvas->Walk([&](const Canvas::Node& n) {
            if (!n.blocksRaycasts) return false;
            for (Graphic* g : n.object->GetComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget()) continue;
                Affine2D inverse;
                // A transform without an inverse, such as one scaled to zero, covers no area and
                // cannot be hit.
                if (!n.toCanvas.Inverse(inverse)) continue;
                // The point is taken into the element's own space, so rotated and scaled elements
                // are tested against their plain local rectangle.
                Vector2 local = inverse.TransformPoint(position);
                if (g->Raycast(local, n.localRect)) hits.push_back({n.object, g, local});
            }
            return true;
        });
    }
    std::reverse(hits.begin(), hits.end());  // drawn last is on top
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 position) const {
    auto hits = RaycastAll(position);
    return hits.empty() ? nullptr : hits.front().object;
}

// OnDeselect runs while the old object is still the selected one, and OnSelect after the new one
// is in place. Null clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) return;
    Execute<IDeselectHandler>(selected_.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    selected_ = object;
    Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Hover covers an object and all its ancestors. Moving from a button to a label in the same panel
// exits the button and enters the label, while the panel gets neither call. Exits come before
// enters, and both run from the deepest object upwards.
void EventSystem::UpdateHover(PointerState& p, GameObject* over) {
    GameObject* old = p.enter.get();
    if (old == over) return;
    // Exit the old branch up to the common ancestor, enter the new one.
    std::vector<GameObject*> oldChain, newChain;
    for (GameObject* o = old; o; o = o->parent()) oldChain.push_back(o);
    for (GameObject* o = over; o; o = o->parent()) newChain.push_back(o);
    for (GameObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) == newChain.end())
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (GameObject* o : newChain)
        if (std::find(oldChain.begin(), oldChain.end(), o) == oldChain.end())
            Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    p.enter = over;
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    activityFrame = Time::frameCount();
    PointerState& p = pointers_[pointerId];
    if (p.down) PointerUp(pointerId, position);  // a lost release: finish the old press first
    GameObject* over = RaycastTop(position);
    // Clears what the previous press left, such as its drag flag and click count.
    p.data = {};
    p.data.pointerId = pointerId;
    p.data.position = p.data.pressPosition = position;
    p.data.pointerCurrentRaycast = over;
    p.down = true;
    ++pointersDown;
    lastPointer = position;
    // Enter is sent before the press, which matters for a finger, as it may touch down with no
    // move before it.
    UpdateHover(p, over);
    GameObject* press = FindHandler<IPointerDownHandler>(over);
    if (press) {
        // Set before the call so that OnPointerDown can already read it.
        p.data.pointerPress = press;
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
    } else {
        // Lets an object that handles clicks but not presses still be clicked.
        press = FindHandler<IPointerClickHandler>(over);
    }
    p.press = press;
    p.data.pointerPress = press;
    p.data.eligibleForClick = true;
    // Found separately from the press target, so a button inside a draggable list can take the
    // press while the list takes the drag.
    p.drag = FindHandler<IDragHandler>(over);
}

// Also handles a pointer that is not pressed, for which only the position and the hover change.
void EventSystem::PointerMove(int pointerId, Vector2 position) {
    activityFrame = Time::frameCount();
    PointerState& p = pointers_[pointerId];
    p.data.pointerId = pointerId;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    lastPointer = position;
    GameObject* over = RaycastTop(position);
    p.data.pointerCurrentRaycast = over;
    UpdateHover(p, over);
    if (!p.down) return;
    GameObject* drag = p.drag.get();
    if (!drag) return;
    if (!p.data.dragging) {
        // Measured from where the press began, not from the last move. With the default threshold
        // of 6, a press at (100, 100) moved to (103, 104) is 5 away and no drag yet; at (106, 100)
        // it is 6 away and the drag starts.
        if ((position - p.data.pressPosition).magnitude() < dragThreshold) return;
        p.data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // Moving a press away from its control makes it a drag, not a click (unless it is the same control).
        if (p.press.get() != drag) p.data.eligibleForClick = false;
    }
    // The move that starts a drag sends both OnBeginDrag and this first OnDrag; later moves send
    // only OnDrag.
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    activityFrame = Time::frameCount();
    auto it = pointers_.find(pointerId);
    // A release without a matching press is ignored.
    if (it == pointers_.end() || !it->second.down) return;
    PointerState& p = it->second;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    lastPointer = position;
    GameObject* over = RaycastTop(position);
    p.data.pointerCurrentRaycast = over;
    GameObject* press = p.press.get();
    // The pressed object hears of the release wherever the pointer is by then.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(over);
    // A click needs the nearest click handler under the release to be the very object that took
    // the press. Released elsewhere, or after a drag of another object, the press ends without a
    // click.
    if (press && clickTarget == press && p.data.eligibleForClick) {
        p.data.clickCount = 1;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    }
    if (p.data.dragging) Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    // The press state is cleared only now, so the handlers above could still read `dragging` and
    // `pointerPress`.
    p.down = false;
    // Input::Reset may have zeroed the count while this pointer was held, so it is kept from going
    // below 0.
    pointersDown = std::max(0, pointersDown - 1);
    p.press.Reset();
    p.drag.Reset();
    p.data.dragging = false;
    p.data.pointerPress = nullptr;
    // A finger that lifts leaves whatever it was over; the mouse keeps hovering.
    if (pointerId != kMousePointer) {
        UpdateHover(p, nullptr);
        // This ends the life of `p`, which refers to the entry, so it has to come last.
        pointers_.erase(it);
    }
}

// Goes to the selected object alone; with nothing selected it does nothing.
void EventSystem::Submit() {
    Execute<ISubmitHandler>(selected_.get(), [](ISubmitHandler& h) { h.OnSubmit(); });
}

bool EventSystem::IsPointerDown(int pointerId) const {
    // Looks the id up with find, so asking about an unknown pointer does not create an entry.
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

// Drops the state silently: no up, exit or deselect handler is called.
void EventSystem::Reset() {
    pointers_.clear();
    selected_.Reset();
    pointersDown = 0;
    activityFrame = -1;
}

bool Input::GetKeyDown(KeyCode key) { return keyFrames[static_cast<int>(key)] == Time::frameCount(); }
// Stamps the key and the player's activity with the same frame number.
void Input::ReportKeyDown(KeyCode key) { keyFrames[static_cast<int>(key)] = activityFrame = Time::frameCount(); }
bool Input::GetBackKeyDown() { return backKeyFrame == Time::frameCount(); }
void Input::ReportBackKey() { backKeyFrame = Time::frameCount(); }
// No frame has the number -1, so the key reads as not pressed until it is reported again.
void Input::UseBackKey() { backKeyFrame = -1; }
Vector2 Input::pointerPosition() { return lastPointer; }
bool Input::anyPointerDown() { return pointersDown > 0; }
int64_t Input::lastActivityFrame() { return activityFrame; }

// Hovered, pressed and selected objects belong to EventSystem and are cleared by its own Reset.
void Input::Reset() {
    backKeyFrame = -1;
    for (auto& f : keyFrames) f = -1;
    lastPointer = {};
    pointersDown = 0;
}

}  // namespace engine
