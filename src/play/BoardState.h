#pragma once
#include <cstdint>

namespace lexigrid {

// Where the level in play stands; the save file stores the number.
enum class BoardState : int32_t { None = 0, Generating = 1, BoardActive = 2, Completed = 3, TimesUp = 4 };

}  // namespace lexigrid
