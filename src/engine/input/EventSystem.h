#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/PointerEvents.h"

namespace engine {

class GameObject;
class Graphic;

// Turns raw pointer input into UI events. The platform reports presses, moves and releases in canvas
// units; the event system hit-tests the canvases from the top down (inactive objects, elements that are
// transparent to input and groups that let pointers through are skipped) and calls the handlers found on
// the hit object or its ancestors: pointer down, drag (after a small threshold), up, click (released over
// the pressed control), enter and exit. The mouse and each finger are separate pointers.
class EventSystem {
public:
    static EventSystem& current();

    static constexpr int kMousePointer = -1;
    // Distance in canvas units a press must move before it counts as a drag.
    float dragThreshold = 6;

    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // Enter / Return on the selected control.
    void Submit();

    struct RaycastResult {
        GameObject* object;
        Graphic* graphic;
        Vector2 localPoint;
    };
    // Every element under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 position) const;
    GameObject* RaycastTop(Vector2 position) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);
    bool IsPointerDown(int pointerId) const;
    // Forget every pointer (scene change, tests).
    void Reset();

private:
    struct PointerState {
        PointerEventData data;
        ObjectRef<GameObject> press, drag, enter;
        bool down = false;
    };
    void UpdateHover(PointerState& p, GameObject* over);

    std::map<int, PointerState> pointers_;
    ObjectRef<GameObject> selected_;
};

// Keys game code may ask about (the platform maps its own key codes onto these).
enum class KeyCode { UpArrow, DownArrow, LeftArrow, RightArrow, Return, Space, Escape, F12 };

// Per-frame input flags for game code.
class Input {
public:
    // The key went down during this frame's input (key repeats count as presses).
    static bool GetKeyDown(KeyCode key);
    static void ReportKeyDown(KeyCode key);  // the platform, while it polls input
    // The back key (Escape, the Android back button) went down during this frame's input.
    static bool GetBackKeyDown();
    static void ReportBackKey();  // the platform, while it polls input
    // A handler that acted on this frame's back key (closing something) keeps it from acting twice:
    // GetBackKeyDown reads false for the rest of the frame.
    static void UseBackKey();
    // Pointer position (mouse, or the last finger), canvas units, and whether any pointer is pressed.
    static Vector2 pointerPosition();
    static bool anyPointerDown();
    // The last frame in which a key or pointer event came in (-1: none yet): the player is there.
    static int64_t lastActivityFrame();
    // Forget every key and pointer (a fresh engine, tests).
    static void Reset();
};

}  // namespace engine
