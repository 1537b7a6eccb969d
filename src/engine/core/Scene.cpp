/*
 * Lists and counts the top-level objects of a scene by filtering its flat object list, leaving out
 * those marked dead.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here because freeing the objects needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent() && !o->dead_) roots.push_back(o.get());
    return roots;
}

size_t Scene::rootCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (!o->parent() && !o->dead_) ++n;
    return n;
}

}  // namespace engine
