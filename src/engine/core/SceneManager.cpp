/*
 * Keeps the program's scenes: it builds them from builder functions, activates them, unloads them
 * and tracks which one is active. A load first runs its builder on a scene that is not yet loaded,
 * then Activate marks it loaded, refreshes its root objects and tells listeners. During a frame,
 * activations and unloads are queued, and ProcessEndOfFrame carries them out after advancing the
 * async loads; between frames they happen at once. All of it works on one shared SceneState, which
 * owns the scenes, so a Scene pointer held elsewhere is valid only until UnloadNow has run for it.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/base/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"

namespace engine {
namespace {

// A scene built by LoadScene during a frame, waiting for the end of that frame to be activated.
struct PendingActivation {
    Scene* scene;
    LoadSceneMode mode;
};

struct SceneState {
    // Builders by name; the map holds no scenes, so clearing it leaves loaded scenes alone.
    std::map<std::string, SceneManager::Builder> list;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded and still loading, in load order
    // Held apart from `scenes`, so Single loads, scene counts and lookups by name or index pass
    // over it. Null until first asked for.
    std::unique_ptr<Scene> kept;
    // Points into `scenes`, or is null. The kept scene cannot become active, because
    // SetActiveScene accepts only scenes that Owns finds.
    Scene* active = nullptr;
    // A stack, since a builder may itself load a scene: the innermost scene being built is last.
    std::vector<Scene*> building;
    // Async loads not yet activated; an operation leaves the list just before its completed event.
    std::vector<std::shared_ptr<SceneLoadOperation>> operations;
    std::vector<PendingActivation> activations;
    std::vector<Scene*> unloads;
    Event<Scene*> loaded, unloaded;
    Event<Scene*, Scene*> activeChanged;
};

// A failing listener must not leave a load half done: it is reported and the load carries on.
template <class E, class... A>
void Raise(const char* what, E& event, A... args) {
    try {
        event.Invoke(args...);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[SceneManager] A ") + what + " listener failed: " + e.what());
    } catch (...) {
        // Catches thrown values that are not a std::exception and so carry no message to log.
        Debug::LogError(std::string("[SceneManager] A ") + what + " listener failed.");
    }
}

// The state is allocated once and never deleted, so it can still be used by code that runs during
// static destruction at exit.
SceneState& S() {
    static SceneState* state = new SceneState;
    return *state;
}

// Compares addresses without reading through `scene`, so a pointer whose scene is gone can be
// asked about. The kept scene is not covered; callers that accept it check it themselves.
bool Owns(Scene* scene) {
    for (auto& s : S().scenes)
        if (s.get() == scene) return true;
    return false;
}

}  // namespace

// Adds the scene to the list before running its builder, and keeps it even if the builder throws:
// the objects made up to then stay, and the caller goes on to activate the scene as usual.
Scene* SceneManager::Build(const std::string& name, const Builder& builder, bool loaded) {
    SceneState& s = S();
    s.scenes.push_back(std::make_unique<Scene>(name));
    Scene* scene = s.scenes.back().get();
    scene->loaded_ = loaded;
    // While the scene is on this stack, CreationScene returns it, which is how objects made by the
    // builder land in it. It must come off again on the failure paths too, hence the catch blocks
    // that fall through to the erase.
    s.building.push_back(scene);
    try {
        if (builder) builder(*scene);
    } catch (const std::exception& e) {
        Debug::LogError("[SceneManager] Building scene '" + name + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError("[SceneManager] Building scene '" + name + "' failed.");
    }
    std::erase(s.building, scene);
    return scene;
}

namespace {
// Listeners hear only real changes, and the new scene is already in place when they run, so
// GetActiveScene agrees with the event's second argument.
void SetActive(Scene* scene) {
    SceneState& s = S();
    if (s.active == scene) return;
    Scene* previous = s.active;
    s.active = scene;
    Raise("active scene", s.activeChanged, previous, scene);
}

}  // namespace

// Destroys the objects first, then tells listeners, then removes the scene from every queue and
// list. The Scene itself is freed last, so listeners of both the unloaded and the active scene
// events can still read it.
void SceneManager::UnloadNow(Scene* scene) {
    SceneState& s = S();
    scene->unloading_ = true;
    ObjectRegistry& registry = ObjectRegistry::Instance();
    // OnDestroy may create objects in the dying scene; a few passes catch those too.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<GameObject*> roots = scene->GetRootGameObjects();
        if (roots.empty()) break;
        for (GameObject* root : roots) registry.DestroyTreeNow(root);
    }
    Raise("scene unloaded", s.unloaded, scene);
    // Drops what still refers to this scene, so that no later end of frame works on a freed
    // pointer. Operations not yet built have a null scene and stay.
    std::erase_if(s.operations, [scene](const auto& op) { return op->scene() == scene; });
    std::erase_if(s.activations, [scene](const PendingActivation& a) { return a.scene == scene; });
    std::erase(s.unloads, scene);
    if (s.kept.get() == scene) {
        s.kept.reset();
        return;
    }
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    std::unique_ptr<Scene> owned;
    if (it != s.scenes.end()) {
        // Ownership moves to a local before the erase, so the scene outlives SetActive below,
        // which passes it as the previous scene.
        owned = std::move(*it);
        s.scenes.erase(it);
    }
    if (s.active == scene) {
        Scene* next = nullptr;
        // The first loaded scene in load order takes over; if none is left, the active scene
        // becomes null.
        for (auto& other : s.scenes)
            if (other->isLoaded()) {
                next = other.get();
                break;
            }
        SetActive(next);
    }
    // `owned` frees the objects here.
}

void SceneManager::Activate(Scene* scene, LoadSceneMode mode) {
    SceneState& s = S();
    // Does nothing for a scene that was unloaded while its activation waited, or that is already
    // active and loaded.
    if (!Owns(scene) || scene->isLoaded()) return;
    if (mode == LoadSceneMode::Single) {
        // The scenes are collected first because UnloadNow erases from `scenes`. Scenes still
        // loading are spared. With A active, B also loaded and C activating as Single, the active
        // scene goes from A to B, then to null, then to C.
        std::vector<Scene*> old;
        for (auto& other : s.scenes)
            if (other.get() != scene && other->isLoaded()) old.push_back(other.get());
        for (Scene* o : old) UnloadNow(o);
    }
    // Set before the roots are refreshed and the events raised, so code run from there sees
    // isLoaded() as true.
    scene->loaded_ = true;
    for (GameObject* root : scene->GetRootGameObjects()) ObjectRegistry::Instance().RefreshActive(root);
    // An additive scene becomes active only when there is no active scene.
    if (mode == LoadSceneMode::Single || !s.active) SetActive(scene);
    Raise("scene loaded", s.loaded, scene);
}

// Adding a name again replaces its builder; scenes already built from the old one are unaffected.
void SceneManager::AddScene(std::string name, Builder builder) { S().list[std::move(name)] = std::move(builder); }
bool SceneManager::HasScene(const std::string& name) { return S().list.count(name) > 0; }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto it = S().list.find(name);
    if (it == S().list.end()) {
        Debug::LogError("[SceneManager] Scene '" + name + "' couldn't be loaded because it is not in the scene list.");
        return nullptr;
    }
    // The builder is copied into the parameter, so a builder that changes the scene list while
    // running does not disturb itself.
    return LoadScene(name, it->second, mode);
}

Scene* SceneManager::LoadScene(const std::string& name, Builder builder, LoadSceneMode mode) {
    Scene* scene = Build(name, builder, false);
    if (FrameLoop::isInFrame()) {
        S().activations.push_back({scene, mode});
    } else {
        Activate(scene, mode);
    }
    return scene;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto it = S().list.find(name);
    if (it == S().list.end()) {
        Debug::LogError("[SceneManager] Scene '" + name + "' couldn't be loaded because it is not in the scene list.");
        return nullptr;
    }
    return LoadSceneAsync(name, it->second, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, Builder builder,
                                                                 LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = name;
    op->builder_ = std::move(builder);
    op->mode_ = mode;
    // Nothing is built here; the next ProcessEndOfFrame picks the operation up.
    S().operations.push_back(op);
    return op;
}

void SceneManager::UnloadScene(Scene* scene) {
    SceneState& s = S();
    if (!scene || (!Owns(scene) && scene != s.kept.get())) return;
    if (FrameLoop::isInFrame()) {
        // A scene asked to unload twice in one frame is queued once.
        if (std::find(s.unloads.begin(), s.unloads.end(), scene) == s.unloads.end()) s.unloads.push_back(scene);
        return;
    }
    UnloadNow(scene);
}

void SceneManager::ProcessEndOfFrame() {
    SceneState& s = S();
    // A load builds in one end of frame and activates in a later one, so its 0.9 is observable.
    std::vector<std::shared_ptr<SceneLoadOperation>> operations = s.operations;
    // Runs over a copy, so builders and listeners may start or drop loads meanwhile; a load
    // started here is first handled at the next end of frame.
    for (auto& op : operations) {
        if (!op->built_) {
            op->scene_ = Build(op->name_, op->builder_, false);
            // Frees whatever the builder captured, as it runs only once.
            op->builder_ = nullptr;
            op->built_ = true;
            op->progress_ = 0.9f;
            continue;
        }
        // A load held back by its caller stays in the list at 0.9 and is looked at again each end
        // of frame.
        if (op->done_ || !op->allowActivation_ || !op->scene_) continue;
        Activate(op->scene_, op->mode_);
        op->progress_ = 1.0f;
        op->done_ = true;
        std::erase(s.operations, op);
        Raise("load completed", op->completed, op.get());
    }
    // The queue is emptied before it is worked through, so requests queued meanwhile wait for the
    // next end of frame. Activations come before unloads.
    std::vector<PendingActivation> activations = std::move(s.activations);
    s.activations.clear();
    for (auto& a : activations) Activate(a.scene, a.mode);
    std::vector<Scene*> unloads = std::move(s.unloads);
    s.unloads.clear();
    // Skips a scene that is already gone by the time its turn comes.
    for (Scene* scene : unloads)
        if (Owns(scene) || scene == s.kept.get()) UnloadNow(scene);
}

// A built load whose activation is not allowed does not count, since an end of frame could not
// advance it.
bool SceneManager::HasPendingWork() {
    const SceneState& s = S();
    if (!s.activations.empty() || !s.unloads.empty()) return true;
    return std::any_of(s.operations.begin(), s.operations.end(),
                       [](const auto& op) { return !op->built_ || (op->allowActivation_ && !op->done_); });
}

// Loops until the list is empty instead of walking it, because each UnloadNow erases from it and
// destroy code may add scenes.
void SceneManager::UnloadAll() {
    SceneState& s = S();
    s.operations.clear();
    s.activations.clear();
    s.unloads.clear();
    while (!s.scenes.empty()) UnloadNow(s.scenes.back().get());
    if (s.kept) UnloadNow(s.kept.get());
    s.active = nullptr;
}

void SceneManager::ClearSceneList() { S().list.clear(); }

Scene* SceneManager::GetActiveScene() { return S().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !Owns(scene) || !scene->isLoaded()) {
        Debug::LogError("[SceneManager] Only a loaded scene can become the active scene.");
        return false;
    }
    SetActive(scene);
    return true;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : S().scenes)
        if (s->isLoaded()) ++n;
    return n;
}

// Indexes count loaded scenes only: with A loaded, B loading and C loaded, index 1 gives C. An
// index out of range gives null.
Scene* SceneManager::GetSceneAt(int index) {
    int n = 0;
    for (auto& s : S().scenes)
        if (s->isLoaded() && n++ == index) return s.get();
    return nullptr;
}

// When several loaded scenes share a name, the earliest loaded one is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : S().scenes)
        if (s->isLoaded() && s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::dontDestroyOnLoadScene() {
    SceneState& s = S();
    if (!s.kept) {
        s.kept = std::make_unique<Scene>("DontDestroyOnLoad");
        s.kept->loaded_ = true;
    }
    return s.kept.get();
}

Event<Scene*>& SceneManager::sceneLoaded() { return S().loaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return S().activeChanged; }

// Prefers the innermost scene being built, then the active one. With neither, it makes an empty
// scene that is loaded from the start, so an object always has a scene to go to.
Scene* SceneManager::CreationScene() {
    SceneState& s = S();
    if (!s.building.empty()) return s.building.back();
    if (s.active) return s.active;
    Scene* scene = Build("Untitled", nullptr, true);
    SetActive(scene);
    return scene;
}

// The kept scene comes last, and is not created just to be listed.
std::vector<Scene*> SceneManager::LoadedScenesAndKept() {
    std::vector<Scene*> found;
    for (auto& s : S().scenes)
        if (s->isLoaded()) found.push_back(s.get());
    if (S().kept) found.push_back(S().kept.get());
    return found;
}

void SceneManager::MoveToScene(GameObject* object, Scene* target) {
    if (!object || !target || object->scene_ == target) return;
    // Gathers the whole tree, parents before children; the index loop is needed because the vector
    // grows while it is walked.
    std::vector<GameObject*> tree{object};
    for (size_t i = 0; i < tree.size(); ++i)
        for (GameObject* child : tree[i]->children_) tree.push_back(child);
    for (GameObject* o : tree) {
        Scene* from = o->scene_;
        auto it =
            std::find_if(from->objects_.begin(), from->objects_.end(), [o](const auto& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        // Scenes own their objects, so each unique_ptr changes lists while the object stays at the
        // same address.
        target->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = target;
    }
    ObjectRegistry::Instance().RefreshActive(object);
}

}  // namespace engine
