#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace engine {

// Engine-internal bookkeeping of live components: lifecycle hooks, the frame's Start/Update/LateUpdate
// passes, activation changes and deferred destruction. Main thread only.
class ObjectRegistry {
public:
    static ObjectRegistry& Instance();

    void Register(Component* component);
    void Unregister(Component* component);
    const std::vector<Component*>& components() const { return components_; }

    // Recomputes activeInHierarchy for the object and its subtree, running Awake/OnEnable/OnDisable.
    void RefreshActive(GameObject* object);
    void OnComponentAttached(Component* component);
    void SetComponentEnabled(Component* component, bool enabled);

    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    void ScheduleDestroy(GameObject* object, double delaySeconds);
    void ScheduleDestroy(Component* component, double delaySeconds);
    // End of frame: everything due is destroyed and freed.
    void ProcessDestroys();
    bool HasPendingStarts() const { return !pendingStart_.empty(); }
    // Unscaled-clock nanoseconds of the earliest delayed destroy (INT64_MAX: none).
    int64_t NextDelayedDestroy() const;
    // Runs OnDisable/OnDestroy for the subtree and detaches it; the scene frees the objects afterwards.
    void DestroyTreeNow(GameObject* object);
    void Clear();

private:
    enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy };
    void Call(Component* c, Hook hook);
    void Call(Component* c, void (Component::*hook)(bool), bool value, std::string_view what);
    void DestroyComponentNow(Component* component);
    void Compact();

    struct Delayed {
        ObjectRef<GameObject> object;
        ObjectRef<Component> component;
        int64_t dueNanoseconds;
    };
    std::vector<Component*> components_;
    size_t holes_ = 0;
    std::vector<ObjectRef<Component>> pendingStart_;
    std::vector<ObjectRef<GameObject>> destroyObjects_;
    std::vector<ObjectRef<Component>> destroyComponents_;
    std::vector<Delayed> delayed_;
    int iterating_ = 0;  // passes in progress; compaction waits for them
};

}  // namespace engine
