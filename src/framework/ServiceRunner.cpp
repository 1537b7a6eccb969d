/*
 * Creates one scene-independent object on demand and starts callers' routines on it.
 */
#include "framework/ServiceRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace StandardModule {

ServiceRunner* ServiceRunner::Instance() {
    static engine::ObjectRef<ServiceRunner> runner;
    // The reference is tested on each call, so a runner that no longer exists is replaced by a new
    // one.
    if (!runner) {
        auto* object = engine::GameObject::Create("[Services]");
        engine::DontDestroyOnLoad(object);
        runner = engine::ObjectRef<ServiceRunner>(object->AddComponent<ServiceRunner>());
    }
    return runner.get();
}

engine::RoutineHandle ServiceRunner::Run(engine::Routine routine) {
    return Instance()->StartRoutine(std::move(routine));
}

}  // namespace StandardModule
