/*
 * Hands out inactive copies of one template and makes another when none is idle. Being inactive is
 * the only mark of a free object.
 */
#include "play/ObjectPool.h"

#include "engine/core/GameObject.h"

namespace lexigrid {

ObjectPool::ObjectPool(engine::Prefab objectTemplate, int initialSize, engine::GameObject* parent)
    : objectTemplate_(std::move(objectTemplate)), parent_(parent) {
    for (int i = 0; i < initialSize; ++i) Make();
}

engine::GameObject* ObjectPool::Make() {
    engine::GameObject* object = engine::Instantiate(objectTemplate_, parent_.get());
    if (!object) return nullptr;
    object->SetActive(false);
    objects_.emplace_back(object);
    return object;
}

// The object comes back still inactive, so a second call before the caller activates it returns
// the same one.
engine::GameObject* ObjectPool::GetObject() {
    for (const auto& ref : objects_)
        if (engine::GameObject* o = ref.get(); o && !o->activeSelf()) return o;
    return Make();
}

void ObjectPool::ReturnAllObjectsToPool() {
    for (const auto& ref : objects_) {
        engine::GameObject* o = ref.get();
        if (!o) continue;
        o->SetActive(false);
        // Users may have moved the object elsewhere; it is attached again only if its parent
        // differs.
        if (o->parent() != parent_.get()) o->SetParent(parent_.get());
    }
}

}  // namespace lexigrid
