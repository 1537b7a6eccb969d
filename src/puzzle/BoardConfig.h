#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexigrid {

// What to generate. The classic creator sorts `words` in place on its worker thread, so the
// caller leaves the config alone until the board is delivered.
struct BoardConfig {
    int32_t rowSize = 0;
    int32_t columnSize = 0;
    std::vector<std::u16string> words;
    std::vector<std::u16string> filterWords;  // must never be readable in the grid; may be empty
    std::u16string randomCharacters = u"abcdefghijklmnopqrstuvwxyz";
    int64_t algoTimeoutInMilliseconds = 2000;
    std::optional<std::u16string> themeName;
};

}  // namespace lexigrid
