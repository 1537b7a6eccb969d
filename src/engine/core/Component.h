#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;

// Behaviour attached to a GameObject. The engine calls the hooks on the main thread:
//  - Awake once, when the object is first active in a loaded scene (at AddComponent if it already is);
//  - OnEnable / OnDisable whenever the component starts or stops being enabled on an active object;
//  - Start once, at the beginning of the first frame in which it is enabled and active;
//  - Update and LateUpdate every frame after Start (an object made during a frame first updates next frame);
//  - OnDestroy when the component or its object is destroyed (only if Awake ran);
//  - OnApplicationPause(paused) and OnApplicationQuit to every awake component of an active object.
// The constructor runs before the component is attached: gameObject() is null there, use Awake.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in a loaded scene.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait, then from the frame loop. Routines belong to this
    // component: they end when it is destroyed (the coroutine frame is freed and never resumed again) and
    // when its object becomes inactive. Disabling only the component leaves its routines running, so a
    // hidden or switched-off behaviour can still finish a timed task it started.
    // An inactive or destroyed owner cannot start routines: an error is logged and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Most components do nothing each frame: the first call to these marks the component so that the
    // frame loop skips it afterwards (an override that calls them would be skipped too).
    virtual void Update() { updates_ = false; }
    virtual void LateUpdate() { lateUpdates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class ObjectRegistry;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;                    // OnDestroy ran; hooks no longer called
    bool updates_ = true, lateUpdates_ = true;  // overrides Update / LateUpdate, as far as is known
    size_t registryIndex_ = 0;
    int routineCount_ = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace engine
