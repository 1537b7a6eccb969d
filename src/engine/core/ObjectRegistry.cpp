/*
 * Drives the life of components: their hooks run here, from Awake on attachment or activation to
 * OnDestroy at the end of a frame. Components sit in one flat list that the per-frame passes walk
 * by index. Since hooks can add, disable or destroy things mid-walk, removal only empties a slot,
 * new Starts are queued, and destruction waits in lists until ProcessDestroys. The frame loop
 * calls RunStarts, RunUpdates, RunLateUpdates and ProcessDestroys in that order, and iterating_
 * counts the walks in progress so that Compact leaves the slots alone during them.
 */
#include "engine/core/ObjectRegistry.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Indexed by the numeric value of Hook, so the names must stay in the order of its enumerators.
const char* HookName(int hook) {
    static const char* names[] = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"};
    return names[hook];
}

void ReportHookFailure(Component* c, std::string_view hook, const char* what) {
    const std::string owner = c->gameObject() ? c->gameObject()->name() : "?";
    Debug::LogError("[" + owner + "] " + std::string(hook) + " failed: " + what);
}
}  // namespace

ObjectRegistry& ObjectRegistry::Instance() {
    static ObjectRegistry* instance = new ObjectRegistry;  // outlives every static object
    return *instance;
}

// The slot number is kept in the component so that Unregister finds it without a search; Compact
// has to rewrite it whenever slots move.
void ObjectRegistry::Register(Component* c) {
    c->registryIndex_ = components_.size();
    components_.push_back(c);
}

// The slot is emptied, not erased, so a pass walking by index neither skips nor repeats a
// neighbour. The comparison with c makes a second call, or a stale index, do nothing.
void ObjectRegistry::Unregister(Component* c) {
    size_t i = c->registryIndex_;
    if (i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        ++holes_;
    }
}

// A failing hook is reported and the frame goes on: one broken behaviour must not stop the game.
void ObjectRegistry::Call(Component* c, Hook hook) {
    try {
        switch (hook) {
            case Hook::Awake:
                c->Awake();
                break;
            case Hook::OnEnable:
                c->OnEnable();
                break;
            case Hook::Start:
                c->Start();
                break;
            case Hook::Update:
                c->Update();
                break;
            case Hook::LateUpdate:
                c->LateUpdate();
                break;
            case Hook::OnDisable:
                c->OnDisable();
                break;
            case Hook::OnDestroy:
                c->OnDestroy();
                break;
        }
    } catch (const std::exception& e) {
        ReportHookFailure(c, HookName(static_cast<int>(hook)), e.what());
    } catch (...) {
        ReportHookFailure(c, HookName(static_cast<int>(hook)), "unknown exception");
    }
}

void ObjectRegistry::Call(Component* c, void (Component::*hook)(bool), bool value, std::string_view what) {
    try {
        (c->*hook)(value);
    } catch (const std::exception& e) {
        ReportHookFailure(c, what, e.what());
    } catch (...) {
        ReportHookFailure(c, what, "unknown exception");
    }
}

void ObjectRegistry::OnComponentAttached(Component* c) {
    GameObject* go = c->gameObject_;
    if (go->dead_) return;  // freed with its object, never awake
    Register(c);
    if (!go->activeInHierarchy_) return;
    // Set before the call, so that an Awake which switches its object off and on again does not
    // get a second Awake from RefreshActive.
    c->awoken_ = true;
    Call(c, Hook::Awake);
    // Read afresh because Awake may have disabled the component or deactivated its object.
    if (c->enabled_ && !c->destroyed_ && go->activeInHierarchy_) {
        Call(c, Hook::OnEnable);
        if (!c->started_) pendingStart_.emplace_back(c);
    }
}

void ObjectRegistry::SetComponentEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    GameObject* go = c->gameObject_;
    // Before Awake, or on an inactive object, only the flag changes; OnComponentAttached and
    // RefreshActive read it when the object becomes active.
    if (c->destroyed_ || !go || !go->activeInHierarchy_ || !c->awoken_) return;
    if (enabled) {
        Call(c, Hook::OnEnable);
        if (!c->started_) pendingStart_.emplace_back(c);
    } else {
        Call(c, Hook::OnDisable);
    }
}

void ObjectRegistry::RefreshActive(GameObject* go) {
    if (go->dead_) return;
    const bool parentActive = go->parent_ ? go->parent_->activeInHierarchy_ : true;
    const bool now = go->activeSelf_ && parentActive && go->scene_ && go->scene_->loaded_;
    // An unchanged state ends the descent: children depend on this object only through
    // activeInHierarchy_, so theirs cannot have changed either.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    ++iterating_;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        if (go->activeInHierarchy_ != now) break;  // a hook flipped it back; that call did the rest
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                Call(c, Hook::Awake);
            }
            if (c->enabled_ && !c->destroyed_ && go->activeInHierarchy_) {
                Call(c, Hook::OnEnable);
                if (!c->started_) pendingStart_.emplace_back(c);
            }
        } else {
            if (c->awoken_ && c->enabled_) Call(c, Hook::OnDisable);
            // Deactivating the object ends its components' routines, even those of a disabled
            // component. Disabling a component alone, through SetComponentEnabled, leaves them
            // running.
            RoutineScheduler::Instance().StopAll(c);
        }
    }
    if (go->activeInHierarchy_ == now) {
        // Walks a copy because the children's hooks may reparent or reorder siblings, which
        // changes children_.
        std::vector<GameObject*> children = go->children_;
        for (GameObject* child : children) RefreshActive(child);
    }
    --iterating_;
}

void ObjectRegistry::RunStarts() {
    ++iterating_;
    // The size is read on each round, so a component that a Start attaches to an active object is
    // started in this same pass. Entries that are not eligible now are dropped with the rest;
    // enabling or activating the component queues it again. Duplicate entries are harmless, since
    // started_ skips the second.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        // Set first, so a Start that throws is reported once and not retried, and the component
        // still gets its updates.
        c->started_ = true;
        Call(c, Hook::Start);
    }
    pendingStart_.clear();
    --iterating_;
}

void ObjectRegistry::RunUpdates() {
    ++iterating_;
    const size_t n = components_.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->updates_ || !c->started_ || !c->enabled_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_)
            continue;
        Call(c, Hook::Update);
    }
    --iterating_;
}

void ObjectRegistry::RunLateUpdates() {
    ++iterating_;
    // Components added during RunUpdates are already counted here, but started_ holds them back
    // until the next RunStarts.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->lateUpdates_ || !c->started_ || !c->enabled_ || c->destroyed_ ||
            !c->gameObject_->activeInHierarchy_)
            continue;
        Call(c, Hook::LateUpdate);
    }
    --iterating_;
}

void ObjectRegistry::BroadcastPause(bool paused) {
    ++iterating_;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Neither started_ nor enabled_ is asked for: a disabled component on an active object
        // still hears of the pause, as it does of the quit below.
        if (!c || !c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        Call(c, &Component::OnApplicationPause, paused, "OnApplicationPause");
    }
    --iterating_;
}

void ObjectRegistry::BroadcastQuit() {
    ++iterating_;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        // OnApplicationQuit takes no argument and has no Hook value, so neither form of Call fits
        // and the same failure handling is repeated here.
        try {
            c->OnApplicationQuit();
        } catch (const std::exception& e) {
            ReportHookFailure(c, "OnApplicationQuit", e.what());
        } catch (...) {
            ReportHookFailure(c, "OnApplicationQuit", "unknown exception");
        }
    }
    --iterating_;
}

void ObjectRegistry::ScheduleDestroy(GameObject* go, double delaySeconds) {
    if (!go || go->destroyPending_ || go->dead_) return;
    // The due time is in game time: a delay of 2 s asked for at 10 s falls due at 12 s.
    // destroyPending_ stays false meanwhile, so an immediate Destroy can still come first; the
    // delayed entry then reads null and is dropped.
    if (delaySeconds > 0) {
        delayed_.push_back({go, {}, Time::timeNanoseconds() + Time::ToNanoseconds(delaySeconds)});
        return;
    }
    go->destroyPending_ = true;
    destroyObjects_.emplace_back(go);
}

void ObjectRegistry::ScheduleDestroy(Component* c, double delaySeconds) {
    if (!c || c->destroyPending_ || c->destroyed_) return;
    if (delaySeconds > 0) {
        delayed_.push_back({{}, c, Time::timeNanoseconds() + Time::ToNanoseconds(delaySeconds)});
        return;
    }
    c->destroyPending_ = true;
    destroyComponents_.emplace_back(c);
}

// Due times are kept in game time but compared by FrameDemand on the unscaled clock, hence the
// conversion on each call. INT64_MAX means nothing is waiting.
int64_t ObjectRegistry::NextDelayedDestroy() const {
    int64_t next = INT64_MAX;
    for (const Delayed& d : delayed_) next = std::min(next, Time::UnscaledNanosecondsAtGameTime(d.dueNanoseconds));
    return next;
}

void ObjectRegistry::ProcessDestroys() {
    if (!delayed_.empty()) {
        const int64_t now = Time::timeNanoseconds();
        std::vector<Delayed> due;
        std::erase_if(delayed_, [&](Delayed& d) {
            if (!d.object && !d.component) return true;  // already gone
            if (d.dueNanoseconds > now) return false;
            due.push_back(std::move(d));
            return true;
        });
        for (Delayed& d : due) {
            // A delay of 0 puts it on the immediate lists handled below, and a target already
            // pending there is ignored.
            if (GameObject* go = d.object.get()) ScheduleDestroy(go, 0);
            if (Component* c = d.component.get()) ScheduleDestroy(c, 0);
        }
    }
    // Hooks may destroy more; keep going until nothing is left, but never loop forever on a
    // behaviour that recreates and destroys objects in its own OnDestroy.
    for (int pass = 0; pass < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++pass) {
        // The list is moved out so that hooks can queue more while it is walked; those wait for
        // the next pass, and whatever is left after 64 passes for the next call. If a parent and
        // its child are both queued, the child may be freed with the parent, and its handle then
        // reads null.
        std::vector<ObjectRef<GameObject>> objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (GameObject* go = ref.get()) {
                GameObject* root = go;
                DestroyTreeNow(go);
                if (Scene* scene = root->scene_) {
                    // The objects are freed here, once all hooks of the tree have run. The sweep
                    // takes every dead object of the scene, so descendants go together with the
                    // root.
                    std::erase_if(scene->objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
                }
            }
        std::vector<ObjectRef<Component>> components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(c);
    }
    Compact();
}

// Runs the hooks and marks the tree dead but frees nothing; the caller does that. dead_ is set
// first, so a repeated call returns at once and RefreshActive leaves the object alone. Children go
// before this object's own components, so a parent's OnDestroy runs after theirs.
void ObjectRegistry::DestroyTreeNow(GameObject* go) {
    if (go->dead_) return;
    go->dead_ = true;
    go->destroyPending_ = true;
    ++iterating_;
    std::vector<GameObject*> children = go->children_;
    for (GameObject* child : children) DestroyTreeNow(child);
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        // A component that was not awoken gets neither hook. activeInHierarchy_ is cleared only
        // after the loop, because this test needs the state from before destruction.
        if (c->awoken_ && c->enabled_ && go->activeInHierarchy_) Call(c, Hook::OnDisable);
        if (c->awoken_) Call(c, Hook::OnDestroy);
        c->destroyed_ = true;
        RoutineScheduler::Instance().StopAll(c);
        Unregister(c);
    }
    go->activeInHierarchy_ = false;
    // A dead parent is being destroyed itself and keeps its list; only a surviving one must forget
    // this child before it is freed.
    if (GameObject* parent = go->parent_; parent && !parent->dead_) std::erase(parent->children_, go);
    --iterating_;
}

void ObjectRegistry::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyed_ || !go || go->dead_) return;
    ++iterating_;
    if (c->awoken_ && c->enabled_ && go->activeInHierarchy_) Call(c, Hook::OnDisable);
    if (c->awoken_) Call(c, Hook::OnDestroy);
    c->destroyed_ = true;
    RoutineScheduler::Instance().StopAll(c);
    // Must come before the erase below, which frees c and would leave a dangling pointer in
    // components_.
    Unregister(c);
    --iterating_;
    std::erase_if(go->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // The type cache holds raw pointers to components, so it has to be dropped along with the
    // freed one.
    go->ForgetComponentTypes();
}

// Closes the emptied slots and renumbers: A, null, B becomes A, B, and B's index goes from 2 to 1.
// During a walk that shift would make the pass miss components, so it is put off until a later
// call.
void ObjectRegistry::Compact() {
    if (iterating_ > 0 || holes_ == 0) return;
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    holes_ = 0;
}

// Drops the queues without running a hook. Components still registered stay in the list, which is
// why FrameLoop::Reset unloads the scenes and processes the destroys first.
void ObjectRegistry::Clear() {
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    delayed_.clear();
    Compact();
}

}  // namespace engine
