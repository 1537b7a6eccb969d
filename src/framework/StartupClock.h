#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "framework/Enums.h"

namespace StandardModule {

namespace Utils {
// The clock's status at start-up and after a refresh.
using State = Enums::State;
}  // namespace Utils

// Milliseconds on a monotonic clock for start-up's budgets (a changed wall clock cannot stretch or
// skip them). Tests set `now` to step it by hand.
struct StartupClock {
    std::function<double()> now;
    double NowMs() const {
        if (now) return now();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace StandardModule
