#pragma once
#include <functional>

namespace engine {

class GameObject;

// A prefab is a function that builds a fresh object tree under `parent` (null: a root of the active
// scene) and returns its root. Pools, dialog templates and screen templates are prefabs.
using Prefab = std::function<GameObject*(GameObject* parent)>;

inline GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr) {
    return prefab ? prefab(parent) : nullptr;
}

}  // namespace engine
