#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "puzzle/BoardConfig.h"

namespace lexigrid {

struct GenerateOptions;

// `lexigrid generate --level N | --daily | --category NAME --difficulty D`: the level exactly as
// the game builds it (schedule, word source, word choice or theme sample, difficulty row).
struct GenerateLevel {
    std::optional<int32_t> levelNumber;
    bool daily = false;
    std::optional<std::string> category;
    std::optional<std::string> difficulty;

    bool requested() const { return levelNumber || daily || category; }
};

// The combination of level options and word options; the one-line error, empty when fine.
std::string CheckGenerateLevel(const GenerateOptions& options);

// The seed of the level's own draws: the level number mixed in, so one seed gives every level its
// own theme and words while staying reproducible.
uint64_t LevelSeed(uint64_t seed, const GenerateLevel& level);

// The board request of the level for one board, seeded with `seed`: the grid, words, filter
// words, fill letters and theme of the game, with the command's time budget and, when given, its
// --fill and --theme. Nothing (and `error` set) when the content cannot be loaded or a value is unknown.
std::optional<BoardConfig> BuildGenerateLevel(const GenerateOptions& options, uint64_t seed, std::string& error);

// The levels of a run of boards, board i seeded with firstSeed + i. A level's theme depends on the
// themes of the boards before it, so the levels are built one after another in board order, whichever
// worker asks first, and the boards can then be made in any order. Workers ask in about board order,
// so few built levels wait for theirs.
class LevelSequence {
public:
    LevelSequence(const GenerateOptions& options, uint64_t firstSeed) : options(options), firstSeed(firstSeed) {}

    // Board i's request (see BuildGenerateLevel); each board's is taken once.
    std::optional<BoardConfig> Take(int32_t i, std::string& error);

private:
    struct Built {
        std::optional<BoardConfig> config;
        std::string error;
    };
    const GenerateOptions& options;
    const uint64_t firstSeed;
    std::mutex lock;
    int32_t built = 0;
    std::map<int32_t, Built> waiting;  // built, not taken yet
};

}  // namespace lexigrid
