/*
 * Supplies the current time from an installed source or, when there is none, from TrustedClock,
 * with a mutex guarding the source.
 */
#include "framework/GameClock.h"

#include <mutex>

#include "services/UtcTicks.h"

namespace StandardModule {
namespace {

std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}
std::function<GameClock::TimePoint()>& Source() {
    static std::function<GameClock::TimePoint()> source;
    return source;
}

}  // namespace

GameClock::TimePoint GameClock::Now() {
    std::function<TimePoint()> source;
    {
        // The source is copied under the lock and called after it is released, so a source may
        // itself call SetSource without deadlocking.
        std::lock_guard lock(SourceMutex());
        source = Source();
    }
    return source ? source() : TrustedClock::GetUtcNow();
}

int64_t GameClock::NowTicks() { return services::UtcTicks::FromTimePoint(Now()); }

void GameClock::SetSource(std::function<TimePoint()> source) {
    std::lock_guard lock(SourceMutex());
    Source() = std::move(source);
}

}  // namespace StandardModule
