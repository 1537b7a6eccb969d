#pragma once
#include <cstdint>
#include <string>

namespace lexigrid {

// Order in which a new board's word list is shown.
enum class SortType : int32_t { Random = 0, Alphabetical = 1, Length = 2 };

enum class GameType : int32_t { Normal = 0, Timed = 1, DailyChallenge = 2 };

// A game mode row of the game data. The controller overwrites gameType and isSequential of the
// selected row when a level starts.
struct ModeInfo {
    std::string modeName;
    SortType sortType = SortType::Random;
    GameType gameType = GameType::Normal;
    bool isSequential = false;  // words must be found in list order
};

}  // namespace lexigrid
