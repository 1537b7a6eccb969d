/*
 * Turns a delayed callback into a coroutine that the owner component runs.
 */
#include "engine/core/Timer.h"

#include "engine/base/Debug.h"
#include "engine/core/Component.h"

namespace engine {
namespace {
// Parameters are taken by value so that they live in the coroutine frame across the wait.
Routine RunAfter(double delaySeconds, std::function<void()> task) {
    co_await WaitForSeconds{delaySeconds};
    if (task) task();
}
}  // namespace

RoutineHandle Timer::Schedule(Component* owner, double delaySeconds, std::function<void()> task) {
    if (!owner) {
        Debug::LogError("[Timer] Schedule needs an owner.");
        return {};
    }
    return owner->StartRoutine(RunAfter(delaySeconds, std::move(task)));
}

}  // namespace engine
