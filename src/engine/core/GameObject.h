#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;

// A named node of a scene's object tree carrying components. Objects are owned by their scene and freed
// at the end of the frame in which they are destroyed; hold them across frames through ObjectRef.
class GameObject : public Object {
public:
    // Created in the parent's scene, or (no parent) in the scene being built by a scene load, else the
    // active scene (an empty "Untitled" scene is made when none exists).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // First active object of the loaded scenes with that name / tag; null if none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and its scene loaded (not still loading in the background).
    bool activeInHierarchy() const { return activeInHierarchy_; }

    GameObject* parent() const { return parent_; }
    // Moves the object (and its children) under `parent` (null: a root of its scene), into the parent's
    // scene if that differs. Refused with an error when `parent` is the object itself or a descendant.
    void SetParent(GameObject* parent);
    // In sibling order. Copy before changing the hierarchy while walking it.
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    Scene* scene() const { return scene_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        const auto& found = Matches<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        const auto& matches = Matches<T>();
        std::vector<T*> found;
        found.reserve(matches.size());
        for (void* m : matches) found.push_back(static_cast<T*>(m));
        return found;
    }
    // This object first, then its descendants depth-first; inactive ones only if includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    // Calls visit(T*, Component&) for each component that is a T, in order, without copying the list or
    // casting again (the Component face of an interface such as ILayoutElement comes with it). `visit`
    // must not add or remove components of this object.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        const TypeCacheEntry& entry = Entry<T>();
        // The buffers stay where they are if asking for another type grows the cache meanwhile.
        void* const* found = entry.found.data();
        Component* const* owners = entry.owners.data();
        const size_t count = entry.found.size();
        for (size_t i = 0; i < count; ++i) visit(static_cast<T*>(found[i]), *owners[i]);
    }

private:
    friend class ObjectRegistry;
    friend class Scene;
    friend class SceneManager;
    explicit GameObject(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    // The components that are a T, as T*, in order. Drawing and layout ask every object for the
    // same few types every frame, and a dynamic_cast compares type names: each answer is kept
    // until a component is added or removed.
    struct TypeCacheEntry {
        const void* key;  // one per T
        std::vector<void*> found;
        std::vector<Component*> owners;  // the same components as Component
    };
    template <class T>
    const TypeCacheEntry& Entry() const {
        static const char key = 0;
        for (const auto& entry : typeCache_)
            if (entry.key == &key) return entry;
        TypeCacheEntry entry{&key, {}, {}};
        for (const auto& c : components_) {
            if (T* t = dynamic_cast<T*>(c.get())) {
                entry.found.push_back(t);
                entry.owners.push_back(c.get());
            }
        }
        typeCache_.push_back(std::move(entry));
        return typeCache_.back();
    }
    template <class T>
    const std::vector<void*>& Matches() const {
        return Entry<T>().found;
    }
    // Called whenever components_ changes.
    void ForgetComponentTypes() { typeCache_.clear(); }

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (T* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        for (GameObject* child : children_) child->CollectInChildren(found, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dead_ = false;  // destruction hooks ran; freed by its scene at the end of the frame
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<TypeCacheEntry> typeCache_;
};

}  // namespace engine

#include "engine/core/Component.h"
