#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of object trees loaded together. Owns its objects; unloading it destroys them.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Activated: its objects are awake and updating. False while it loads in the background.
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t rootCount() const;
    size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class ObjectRegistry;
    friend class SceneManager;
    std::string name_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, in creation order
};

}  // namespace engine
