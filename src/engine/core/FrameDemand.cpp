/*
 * Keeps the current frame's requests in one static record that BeginFrame wipes; NextFrameDue then
 * merges them with pending starts, scene work, delayed destroys and routine deadlines into the
 * earliest time a frame is needed.
 */
#include "engine/core/FrameDemand.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

constexpr int64_t kNever = INT64_MAX;

struct DemandState {
    bool frame = false;
    bool redraw = false;
    int64_t at = kNever;
};

DemandState& D() {
    static DemandState state;
    return state;
}

}  // namespace

void FrameDemand::RequestFrame() { D().frame = true; }
void FrameDemand::RequestRedraw() { D().redraw = true; }
void FrameDemand::RequestFrameAt(double unscaledSeconds) {
    D().at = std::min(D().at, Time::ToNanoseconds(unscaledSeconds));
}

std::optional<int64_t> FrameDemand::NextFrameDue(bool showing) {
    const DemandState& d = D();
    const int64_t now = Time::unscaledTimeNanoseconds();
    if (d.frame || (d.redraw && showing)) return now;
    ObjectRegistry& objects = ObjectRegistry::Instance();
    if (objects.HasPendingStarts() || SceneManager::HasPendingWork()) return now;
    // INT64_MAX means no deadline, so std::min folds the sources without special cases: a request
    // for 5 s and a destroy due at 3 s give 3 s. Only when it survives every source is nullopt
    // returned.
    int64_t at = std::min(d.at, objects.NextDelayedDestroy());
    if (RoutineScheduler::Instance().NeedsNextFrame()) return now;
    at = std::min(at, RoutineScheduler::Instance().NextDeadline());
    if (at == kNever) return std::nullopt;
    return at;
}

void FrameDemand::BeginFrame() { D() = DemandState{}; }
void FrameDemand::Reset() { D() = DemandState{}; }

}  // namespace engine
