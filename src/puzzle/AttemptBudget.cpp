/*
 * Limits repeated attempts by a fixed count when one is set, otherwise by steady-clock time since
 * construction.
 */
#include "puzzle/AttemptBudget.h"

namespace lexigrid {

AttemptBudget::AttemptBudget(int64_t milliseconds) : milliseconds(milliseconds) {}

AttemptBudget AttemptBudget::Attempts(int count) {
    AttemptBudget budget;
    budget.maxAttempts = count;
    return budget;
}

bool AttemptBudget::Exhausted(int attemptsMade) const {
    if (attemptsMade == 0) return false;
    // Attempts(3) lets 1 and 2 pass and stops at 3; Attempts(0) still grants one attempt.
    if (maxAttempts) return attemptsMade >= *maxAttempts;
    return ElapsedMilliseconds() >= static_cast<double>(milliseconds);
}

double AttemptBudget::ElapsedMilliseconds() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace lexigrid
