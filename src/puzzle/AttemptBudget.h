#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace lexigrid {

// Decides, before each attempt of a generator, whether the time budget is spent. The first
// attempt always runs, so even a budget of zero yields a board. A fixed attempt count replaces
// the clock where results must not depend on machine speed (tests, reproducible runs).
class AttemptBudget {
public:
    // Starts the stopwatch now.
    explicit AttemptBudget(int64_t milliseconds);
    static AttemptBudget Attempts(int count);

    bool Exhausted(int attemptsMade) const;
    double ElapsedMilliseconds() const;

private:
    AttemptBudget() = default;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    int64_t milliseconds = 0;
    std::optional<int> maxAttempts;
};

}  // namespace lexigrid
