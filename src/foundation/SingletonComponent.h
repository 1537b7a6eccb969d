#pragma once
#include "engine/base/Debug.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "foundation/TypeName.h"

namespace StandardModule {

// Base of scene components that exist once and register themselves when they wake:
//   class GameScreen : public SingletonComponent<GameScreen> { ... };
// A T that overrides Awake calls SingletonComponent<T>::Awake() first. Main thread only.
template <class T>
class SingletonComponent : public engine::Component {
public:
    // The registered T; if none, the first T found in the loaded scenes (warns and returns null if none).
    static T* Instance() {
        if (!instance) instance = engine::FindObjectOfType<T>();
        if (!instance)
            engine::Debug::LogWarning("[SingletonComponent] Returning null instance for component of type " +
                                      TypeName<T>() + ".");
        return instance.get();
    }

    static bool Exists() { return static_cast<bool>(instance); }

    // Registers this object's T; refused (with a warning) while another T is registered.
    bool SetInstance() {
        T* mine = GetComponent<T>();
        if (instance && instance.get() != mine) {
            engine::Debug::LogWarning("[SingletonComponent] Instance already set for type " + TypeName<T>());
            return false;
        }
        instance = mine;
        return true;
    }

protected:
    void Awake() override { SetInstance(); }

private:
    // A weak handle: a destroyed T is no longer the instance.
    inline static engine::ObjectRef<T> instance;
};

}  // namespace StandardModule
