/*
 * Passes a component's enabling and routine calls on to the shared ObjectRegistry and
 * RoutineScheduler with itself as owner, and withdraws from both when destroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/ObjectRegistry.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Component::~Component() {
    // Normally already done by the destruction pass; this covers objects freed with their scene.
    RoutineScheduler::Instance().StopAll(this);
    ObjectRegistry::Instance().Unregister(this);
}

const std::string& Component::name() const {
    // Static, so the returned reference stays valid for a component that has no object, as in its
    // constructor.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::SetEnabled(bool enabled) { ObjectRegistry::Instance().SetComponentEnabled(this, enabled); }

bool Component::isActiveAndEnabled() const {
    // The null check makes an unattached component count as inactive.
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return RoutineScheduler::Instance().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Instance().Stop(this, handle); }

void Component::StopAllRoutines() { RoutineScheduler::Instance().StopAll(this); }

}  // namespace engine
