#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace StandardModule {

// A long-lived object that runs the app services' routines (posts, prompts, the clock refresh) for
// callers that have no long-lived object of their own. Made on first use, kept across scene loads.
class ServiceRunner : public engine::Component {
public:
    static engine::RoutineHandle Run(engine::Routine routine);
    static ServiceRunner* Instance();
};

}  // namespace StandardModule
