#pragma once
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Prefab.h"

namespace lexigrid {

// Reusable view objects made from one template (letter cells, word-list entries). Objects live under
// `parent` while unused; the caller activates what GetObject hands out.
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(engine::Prefab objectTemplate, int initialSize, engine::GameObject* parent);

    // The first inactive object, or a new copy.
    engine::GameObject* GetObject();
    void ReturnAllObjectsToPool();
    // Objects made so far, in creation order (destroyed ones read null).
    const std::vector<engine::ObjectRef<engine::GameObject>>& instantiatedObjects() const { return objects_; }

private:
    engine::GameObject* Make();

    engine::Prefab objectTemplate_;
    engine::ObjectRef<engine::GameObject> parent_;
    std::vector<engine::ObjectRef<engine::GameObject>> objects_;
};

}  // namespace lexigrid
