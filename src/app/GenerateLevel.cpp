/*
 * Adds the level choices to the generate command and turns the chosen one into a board request for
 * each board. During static initialization four rows join the shared option table, and their
 * handlers fill in the level part of GenerateOptions. CheckGenerateLevel then turns away
 * contradictory or incomplete combinations. While boards are made, workers call
 * LevelSequence::Take, which builds the levels in order under its lock through BuildGenerateLevel;
 * the lock matters because the loaded game data and the word generator's seed are shared by the
 * whole process.
 */
#include "app/GenerateLevel.h"

#include <charconv>
#include <memory>

#include "app/GenerateOptions.h"
#include "engine/base/AsciiCase.h"
#include "engine/base/TextEncoding.h"
#include "words/LevelBuilder.h"
#include "words/WordCollection.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

constexpr int32_t kMaxLevel = 1000000;

std::string CategoryNames() {
    std::string names;
    for (const auto& c : WordCollection::Categories()) names += (names.empty() ? "" : ", ") + c.categoryName;
    return names;
}

// The option rows join the generate command's table.
const bool registered = [] {
    auto& table = GenerateOptionTable();
    table.push_back(
        {"--level", "N", "the game's regular level N (0: the first-time level); grid and words from the level",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             int32_t n = -1;
             const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
             // The number must span the whole text: "12x" parses as 12 but stops before the x, and
             // an empty or overflowing value sets ec.
             if (ec != std::errc() || end != v.data() + v.size() || n < 0 || n > kMaxLevel)
                 return "--level must be a whole number from 0 to " + std::to_string(kMaxLevel) + ", not '" + v + "'";
             o.level.levelNumber = n;
             return {};
         }});
    table.push_back({"--daily", "", "the game's daily-challenge level", [](GenerateOptions& o, const std::string&) {
                         o.level.daily = true;
                         return std::string();
                     }});
    table.push_back({"--category", "NAME", "a level of a word category (" + CategoryNames() + "), with --difficulty",
                     [](GenerateOptions& o, const std::string& v) -> std::string {
                         // Any letter case: the names are long and mixed.
                         for (const auto& c : WordCollection::Categories())
                             if (engine::AsciiLower(c.categoryName) == engine::AsciiLower(v)) {
                                 // Stores the collection's own spelling instead of the user's, so
                                 // the later build gets the name exactly as the collection lists
                                 // it.
                                 o.level.category = c.categoryName;
                                 return {};
                             }
                         return "--category must be one of " + CategoryNames() + " (any case), not '" + v + "'";
                     }});
    table.push_back({"--difficulty", "D", "difficulty row of --category, by number or name",
                     [](GenerateOptions& o, const std::string& v) -> std::string {
                         if (v.empty()) return "--difficulty needs a row number or name";
                         o.level.difficulty = v;
                         return {};
                     }});
    return true;
}();

}  // namespace

// Called once all options are read, since they may come in any order. Passing it means that at
// most one kind of level is set and that category and difficulty come together, which
// BuildGenerateLevel relies on when it dereferences both.
std::string CheckGenerateLevel(const GenerateOptions& options) {
    const auto& level = options.level;
    // Tests whether a number is present, not its value, so --level 0 counts as a choice.
    const int chosen = (level.levelNumber ? 1 : 0) + (level.daily ? 1 : 0) + (level.category ? 1 : 0);
    if (chosen > 1) return "choose one of --level, --daily and --category";
    if (level.difficulty && !level.category) return "--difficulty goes with --category";
    if (level.category && !level.difficulty) return "--category needs --difficulty";
    if (chosen == 1 && (!options.words.empty() || options.wordsFile))
        return "--words and --words-file cannot be combined with a level: the level chooses its words";
    // The flag is needed because "--rows 10" leaves the same value as the default.
    if (chosen == 1 && options.sizeGiven)
        return "--rows and --cols cannot be combined with a level: the level chooses its grid";
    return {};
}

uint64_t LevelSeed(uint64_t seed, const GenerateLevel& level) {
    // Daily and category levels have no number to mix in and use the seed as it is. The arithmetic
    // below wraps modulo 2^64, and the 1 added to the number lets level 0 change the sum too.
    if (!level.levelNumber) return seed;
    // One step of a 64-bit mixer over seed and level, so neighbouring levels draw unrelated themes.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(*level.levelNumber) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<BoardConfig> BuildGenerateLevel(const GenerateOptions& options, uint64_t seed, std::string& error) {
    // Loaded by the first call and reused for every later board; a failed load is remembered, not
    // retried. Nothing here synchronizes these two, so calls must not overlap, which
    // LevelSequence::Take ensures with its lock.
    static LexigridData* data = nullptr;
    static bool loaded = false;
    if (!data) {
        data = new LexigridData();  // lives as long as the program
        loaded = LevelBuilder::LoadGameData(*data);
    }
    if (!loaded) {
        error = "the game's word content could not be loaded";
        return std::nullopt;
    }
    // Must come before the build, whose draws depend on it. Reseeding for each board ties those
    // draws to the board's own seed.
    WordRandom::Seed(LevelSeed(seed, options.level));
    std::optional<LevelBuilder::Level> level;
    if (options.level.levelNumber) {
        level = LevelBuilder::BuildLevel(*options.level.levelNumber, *data);
    } else if (options.level.daily) {
        level = LevelBuilder::BuildDailyChallengeLevel(*data);
    } else {
        const auto row = LevelBuilder::FindDifficulty(*data, *options.level.difficulty);
        if (!row) {
            std::string names;
            for (const auto& row : data->difficultyInfos) names += (names.empty() ? "" : ", ") + row.difficultyName;
            error = "--difficulty must be a row from 0 to " + std::to_string(data->difficultyInfos.size() - 1) +
                    " or its name (" + names + "), not '" + *options.level.difficulty + "'";
            return std::nullopt;
        }
        level = LevelBuilder::BuildCategoryLevel(*options.level.category, *row, *data);
    }
    if (!level) {
        error = "the level could not be built";
        return std::nullopt;
    }
    BoardConfig config = *level->config;
    config.algoTimeoutInMilliseconds = options.timeoutMs;
    if (options.fill) config.randomCharacters = *options.fill;
    // A given --theme wins even when it is empty. Without one, a level with no theme name gets no
    // heading at all rather than an empty one.
    if (options.theme) config.themeName = options.theme;
    else if (level->themeName.empty()) config.themeName.reset();
    return config;
}

std::optional<BoardConfig> LevelSequence::Take(int32_t i, std::string& error) {
    std::lock_guard<std::mutex> guard(lock);
    // Catches up to board i: if the first caller asks for board 3, levels 0 to 3 are built and 0
    // to 2 stay in the map, so a later call for board 1 builds nothing. A failed build is stored
    // with its error and reported only to the worker that takes that board.
    for (; built <= i; ++built) {
        Built& level = waiting[built];
        level.config = BuildGenerateLevel(options, firstSeed + static_cast<uint64_t>(built), level.error);
    }
    const auto found = waiting.find(i);
    if (found == waiting.end()) {
        error = "board " + std::to_string(i + 1) + "'s level was taken already";
        return std::nullopt;
    }
    // Moved out before the erase, which destroys the map's entry.
    Built level = std::move(found->second);
    waiting.erase(found);
    error = std::move(level.error);
    return std::move(level.config);
}

}  // namespace lexigrid
