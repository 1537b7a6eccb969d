/*
 * Creates game objects and keeps their tree consistent. A scene's objects_ list owns roots and
 * children alike, while parent_ and children_ are plain pointers that must be changed together.
 * Changes to the tree or to activeSelf_ end with a RefreshActive call, once the new links are in
 * place. Sibling order is the order of the parent's children_ or, for roots, their order within
 * the scene's list.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (!FrameLoop::IsMainThread())
        Debug::LogError("[GameObject] '" + name +
                        "' is being created off the main thread; objects are not thread-safe.");
    if (parent && (parent->dead_ || !parent->scene_)) {
        Debug::LogWarning("[GameObject] '" + name + "' was created under a destroyed parent; it becomes a root.");
        parent = nullptr;
    }
    Scene* scene = parent ? parent->scene_ : SceneManager::CreationScene();
    // The constructor is private, so make_unique could not call it.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(object));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    // Comes last because the active state depends on the scene and parent set above.
    ObjectRegistry::Instance().RefreshActive(raw);
    return raw;
}

GameObject* GameObject::Find(std::string_view name) {
    // Scans the owning lists rather than the tree, so among equal names the first in list order
    // wins, whatever its depth.
    for (Scene* scene : SceneManager::LoadedScenesAndKept())
        for (const auto& o : scene->objects_)
            if (!o->dead_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* scene : SceneManager::LoadedScenesAndKept())
        for (const auto& o : scene->objects_)
            if (!o->dead_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    // Must come before the registry call: Awake can run inside it, and a GetComponent there must
    // not get an answer cached before this component was added.
    ForgetComponentTypes();
    ObjectRegistry::Instance().OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ObjectRegistry::Instance().RefreshActive(this);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || dead_) return;
    // Climbs from the new parent to its root. With A above B above C, moving A under C visits C, B
    // and then A, and is refused.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Debug::LogError("[GameObject] Cannot make '" + name_ + "' a child of itself or of its own descendant.");
            return;
        }
    }
    if (parent && parent->dead_) {
        Debug::LogWarning("[GameObject] Cannot move '" + name_ + "' under a destroyed object.");
        return;
    }
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        if (parent->scene_ != scene_) SceneManager::MoveToScene(this, parent->scene_);
    }
    ObjectRegistry::Instance().RefreshActive(this);
}

size_t GameObject::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<size_t>(it - parent_->children_.begin());
    }
    if (!scene_) return 0;
    size_t index = 0;
    for (const auto& o : scene_->objects_) {
        if (o.get() == this) return index;
        // Children and dead objects share the list but take no index: in root A, its child, root
        // B, the index of B is 1.
        if (!o->parent_ && !o->dead_) ++index;
    }
    return index;
}

void GameObject::SetSiblingIndex(size_t index) {
    if (parent_) {
        auto& siblings = parent_->children_;
        std::erase(siblings, this);
        // Clamped after the removal, so with three siblings an index of 9 becomes 2, the last
        // place.
        index = std::min(index, siblings.size());
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
        return;
    }
    if (!scene_) return;
    auto& objects = scene_->objects_;
    auto self = std::find_if(objects.begin(), objects.end(), [this](const auto& o) { return o.get() == this; });
    if (self == objects.end()) return;
    // Ownership is taken out first; erasing a filled entry would delete this object in the middle
    // of its own method.
    std::unique_ptr<GameObject> owned = std::move(*self);
    objects.erase(self);
    auto at = objects.begin();
    size_t seen = 0;
    for (; at != objects.end(); ++at) {
        if ((*at)->parent_ || (*at)->dead_) continue;
        // Stops at the root that now holds the wanted index and inserts before it. For roots A, B,
        // C, moving C to 1 leaves A, B; A is seen as 0 and B as 1, giving A, C, B. An index past
        // the last root puts the object at the end.
        if (seen++ == index) break;
    }
    objects.insert(at, std::move(owned));
}

}  // namespace engine
