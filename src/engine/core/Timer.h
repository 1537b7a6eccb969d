#pragma once
#include <functional>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class Timer {
public:
    // Runs `task` once after `delaySeconds` of game time, as a routine of `owner`: it never runs if the
    // owner is destroyed or its object deactivated first. A delay of 0 runs it on the next frame.
    static RoutineHandle Schedule(Component* owner, double delaySeconds, std::function<void()> task);
};

}  // namespace engine
