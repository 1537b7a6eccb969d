#pragma once
#include <cstdint>
#include <string>

namespace lexigrid {

// A difficulty row of the game data.
struct DifficultyInfo {
    std::string difficultyName;
    int32_t boardRowSize = 0;
    int32_t boardColumnSize = 0;
    int32_t maxWords = 0;
    int32_t maxWordLength = 0;
    float timedModeStartTime = 0.0f;   // seconds on the clock when a timed level starts
    float timedModeFoundBouns = 0.0f;  // seconds added per found word
};

}  // namespace lexigrid
