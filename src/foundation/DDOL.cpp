#include "foundation/DDOL.h"

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace StandardModule {
namespace {

// Active objects of the loaded scenes (the kept one included) carrying the tag. Objects already on their
// way out do not count: of two copies woken in the same frame, the second then stays.
int CountTagged(const std::string& tag) {
    int count = 0;
    auto visit = [&](auto& self, engine::GameObject* o) -> void {
        if (!o->activeInHierarchy() || o->IsDestroyPending()) return;
        if (o->CompareTag(tag)) ++count;
        for (engine::GameObject* child : o->children()) self(self, child);
    };
    for (engine::Scene* scene : engine::SceneManager::LoadedScenesAndKept())
        for (engine::GameObject* root : scene->GetRootGameObjects()) visit(visit, root);
    return count;
}

}  // namespace

void DDOL::Awake() {
    engine::GameObject* object = gameObject();
    if (destroyDuplicates) {
        if (uniqueTagForThisDDOL.empty()) {
            engine::Debug::LogError("Forgot to define DDOL tag for " + object->name() + "!");
            return;
        }
        if (!object->CompareTag(uniqueTagForThisDDOL)) {
            engine::Debug::LogError("Forgot to tag " + object->name() + " with " + uniqueTagForThisDDOL + "!");
            return;
        }
        if (CountTagged(uniqueTagForThisDDOL) > 1) {
            engine::Destroy(object);
            return;
        }
    }
    engine::DontDestroyOnLoad(object);
}

}  // namespace StandardModule
