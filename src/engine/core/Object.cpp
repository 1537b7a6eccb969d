/*
 * Gives game code its entry points for destroying objects, carrying them across scene loads and
 * searching loaded components. Destroy only queues a request in ObjectRegistry and frees nothing
 * itself, while DontDestroyOnLoad moves the tree right away. The detail functions supply the
 * search templates in the header with the component list and the filter for it.
 */
#include "engine/core/Object.h"

#include "engine/base/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
// Objects belong to the game thread; a worker touching them is a bug worth a loud line.
bool OnMainThread(const char* what) {
    if (FrameLoop::IsMainThread()) return true;
    Debug::LogError(std::string("[Object] ") + what + " called off the main thread; ignored.");
    return false;
}
}  // namespace

void Destroy(GameObject* object, double delaySeconds) {
    if (OnMainThread("Destroy")) ObjectRegistry::Instance().ScheduleDestroy(object, delaySeconds);
}

void Destroy(Component* component, double delaySeconds) {
    if (OnMainThread("Destroy")) ObjectRegistry::Instance().ScheduleDestroy(component, delaySeconds);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent()) {
        Debug::LogWarning("[SceneManager] DontDestroyOnLoad only works for root objects; '" + object->name() +
                          "' has a parent.");
        return;
    }
    SceneManager::MoveToScene(object, SceneManager::dontDestroyOnLoadScene());
}

void DontDestroyOnLoad(Component* component) {
    if (component) DontDestroyOnLoad(component->gameObject());
}

namespace detail {
const std::vector<Component*>& LoadedComponents() { return ObjectRegistry::Instance().components(); }

// Expects a non-null component, so the search templates skip null slots first. An object without a
// scene, or in one that isn't loaded, fails even with includeInactive.
bool IsActiveInLoadedScene(const Component* c, bool includeInactive) {
    const GameObject* go = c->gameObject();
    if (!go || !go->scene() || !go->scene()->isLoaded()) return false;
    return includeInactive || go->activeInHierarchy();
}
}  // namespace detail

}  // namespace engine
