#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

enum class LoadSceneMode {
    Single,  // the other scenes (not the one kept across loads) are unloaded when it activates
    Additive,
};

// Progress of a background scene load. The scene's objects are built on the main thread in the first
// end of frame after the request, without waking them; progress then stands at 0.9 until activation is
// allowed, and the activation (objects awake, scene active in Single mode) happens at a later end of
// frame, after which progress is 1 and isDone is true.
class SceneLoadOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    Scene* scene() const { return scene_; }
    // Raised once, right after activation.
    Event<SceneLoadOperation*> completed;

private:
    friend class SceneManager;
    std::string name_;
    std::function<void(Scene&)> builder_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    Scene* scene_ = nullptr;
    float progress_ = 0;
    bool allowActivation_ = true;
    bool built_ = false;
    bool builtThisFrame_ = false;
    bool done_ = false;
};

// A routine may wait for a load: `co_await SceneManager::LoadSceneAsync("Main");` (a null operation,
// from an unknown name, does not wait).
inline WaitUntil operator co_await(std::shared_ptr<SceneLoadOperation> op) {
    return WaitUntil{[op] { return !op || op->isDone(); }};
}

// Scenes are made by builder functions that create their objects (their components wake when the scene
// activates, so routines are started from Awake or Start, not by the builder); a builder may be registered under a
// name (the program's scene list) and loaded by that name.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void AddScene(std::string name, Builder builder);
    static bool HasScene(const std::string& name);

    // Builds the scene now. Between frames it is activated at once; during a frame at the end of that
    // frame (so the caller's own scene lives until then). An unknown name logs an error: null.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* LoadScene(const std::string& name, Builder builder, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, Builder builder,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects (OnDestroy runs); deferred to the end of the frame during a frame.
    static void UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);  // must be loaded
    // Loaded scenes, not counting the one kept across loads.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    // The scene of objects kept across loads (made on first use).
    static Scene* dontDestroyOnLoadScene();

    static Event<Scene*>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();  // (previous, new)

    // Internal: scene objects are created in (builder context, or the active scene).
    static Scene* CreationScene();
    // Internal (frame loop): async loads advance and deferred activations/unloads run.
    static void ProcessEndOfFrame();
    // A load to build or activate, or an activation or unload waiting for the end of a frame.
    static bool HasPendingWork();
    static void UnloadAll();  // every scene, the kept one included (reset, shutdown)
    static void ClearSceneList();
    // Loaded scenes, the kept one included.
    static std::vector<Scene*> LoadedScenesAndKept();
    // Moves an object tree (root or not) to another scene; activation follows the new scene.
    static void MoveToScene(GameObject* object, Scene* scene);

private:
    static Scene* Build(const std::string& name, const Builder& builder, bool loaded);
    static void Activate(Scene* scene, LoadSceneMode mode);
    static void UnloadNow(Scene* scene);
};

}  // namespace engine
