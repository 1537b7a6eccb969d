#pragma once
#include <atomic>
#include <mutex>

#include "engine/base/Debug.h"
#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneManager.h"
#include "foundation/TypeName.h"

namespace StandardModule {

// Base of scene components that must exist even when no scene provides one:
//   class AudioController : public Singleton<AudioController> { ... };
//   Singleton<AudioController>::Instance()->...
// Instance finds the T of the loaded scenes or makes one on an object "<T> (Singleton)", and keeps it
// across scene loads. Retire ends it for good. A T that overrides Awake calls Singleton<T>::Awake() first
// and returns if enabled() is false afterwards (it is a duplicate).
//
// Scene objects belong to the main thread: from another thread Instance returns an existing instance,
// but never finds or makes one there (an error is logged and null returned).
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (m_ShuttingDown) {
            engine::Debug::LogWarning("[Singleton] Instance '" + TypeName<T>() +
                                      "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        if (!m_Instance) {
            if (!engine::FrameLoop::IsMainThread()) {
                engine::Debug::LogError("[Singleton] Instance '" + TypeName<T>() +
                                        "' was first asked for off the main thread. Returning null.");
                return nullptr;
            }
            T* found = engine::FindObjectOfType<T>();
            if (!found) found = engine::GameObject::Create(TypeName<T>() + " (Singleton)")->template AddComponent<T>();
            m_Instance = found;
            engine::GameObject* object = found->gameObject();
            if (object->scene() != engine::SceneManager::dontDestroyOnLoadScene()) engine::DontDestroyOnLoad(object);
        }
        return m_Instance.get();
    }

    static void Retire() {
        m_ShuttingDown = true;
        std::lock_guard lock(m_Lock);
        if (m_Instance) engine::Destroy(m_Instance->gameObject());
    }

protected:
    void Awake() override {
        std::lock_guard lock(m_Lock);
        if (m_Instance && m_Instance.get() != static_cast<T*>(this)) {
            SetEnabled(false);  // a duplicate: stays in its scene, gets no further frames
            return;
        }
        m_Instance = engine::FindObjectOfType<T>();
    }

private:
    inline static engine::ObjectRef<T> m_Instance;  // guarded by m_Lock
    inline static std::atomic<bool> m_ShuttingDown{false};
    // Recursive: making the T runs its Awake, which takes the lock again.
    inline static std::recursive_mutex m_Lock;
};

}  // namespace StandardModule
