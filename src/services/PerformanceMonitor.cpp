/*
 * Times the app start from one atomic timestamp that each Start overwrites, read against a steady
 * clock so that changes of the system time do not distort it.
 */
#include "services/PerformanceMonitor.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "engine/base/Debug.h"

namespace services {

namespace {
std::atomic<int64_t> startedNs{0};
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void PerformanceMonitor::Start() {
    startedNs.store(NowNs());
    engine::Debug::Log("[PerformanceMonitor] Start");
}

double PerformanceMonitor::SecondsSinceStart() {
    const int64_t started = startedNs.load();
    // Zero marks that Start has not run; otherwise 2,500,000,000 ns elapsed gives 2.5.
    return started == 0 ? 0.0 : static_cast<double>(NowNs() - started) / 1e9;
}

void PerformanceMonitor::AppStartEnded() {
    char text[96];
    std::snprintf(text, sizeof text, "[PerformanceMonitor] App start ended after %.3f s", SecondsSinceStart());
    engine::Debug::Log(text);
}

}  // namespace services
