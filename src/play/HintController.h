#pragma once
#include <cstdint>

#include "foundation/AbstractSingleton.h"

namespace lexigrid {

// The free hints of a day: "freeHintsPerDay" of them within 24 hours of the most recent free one, counted
// by the game clock and kept in the settings.
class HintController : public StandardModule::AbstractSingleton<HintController> {
public:
    static constexpr const char* KEY_FREE_HINT_SHOWN = "free_hints_shown";
    static constexpr const char* KEY_SAVED_FREE_HINT_DATE = "saved_free_hint_date";

    HintController() = default;

    // Hints are allowed by remote configuration ("showHint" is 1).
    bool CanShowHint() const;
    // Whether the next hint is free; a period that ended starts the count again.
    bool IsFreeHint();
    void OnShowFreeHint();
    int32_t FreeHintsShown() const;
    void SetFreeHintsShown(int32_t value);
};

}  // namespace lexigrid
