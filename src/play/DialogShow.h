#pragma once
#include <cstdint>

namespace lexigrid {

// What showing a dialog does to the dialog already on top.
enum class DialogShow : int32_t {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new dialog is dropped
    REPLACE_CURRENT = 1,              // the current one closes
    STACK = 2,                        // the current one hides and comes back when the new one closes
    SHOW_PREVIOUS = 3,                // a dialog coming back from the stack
    OVER_CURRENT = 4,                 // both stay shown
};

}  // namespace lexigrid
