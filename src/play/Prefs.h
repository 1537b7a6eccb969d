#pragma once
#include <cstdint>

namespace lexigrid {

// The player's progress counter, kept in the protected settings store and cached in memory.
class Prefs {
public:
    static constexpr const char* KEY_UNLOCKED_LEVEL = "unlocked_level";

    // The number of completed regular levels, which is also the number of the next regular level.
    static int32_t unlockedLevel();
    static void SetUnlockedLevel(int32_t value);
};

}  // namespace lexigrid
