/*
 * Turns a level number, a daily challenge or a category name into a Level that carries a
 * BoardConfig. The builders read the rows and word lists of LexigridData as finished data, so
 * LoadGameData or an equal start-up has to complete first. BuildLevel picks the word source and
 * ends either in GroupRequest, for words already chosen, or in BuildCategoryLevel and
 * CategoryRequest. The class keeps no state of its own, and a missing row or category is logged
 * and comes back as an empty optional.
 */
#include "words/LevelBuilder.h"

#include <algorithm>
#include <cctype>

#include "engine/base/AsciiCase.h"
#include "engine/base/Debug.h"
#include "words/CategoryWordChoice.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"

namespace lexigrid {
namespace {

// Null means the error is already logged, so callers just return nothing. The pointer leads into
// data.difficultyInfos and holds only while that vector is unchanged.
const DifficultyInfo* Row(const LexigridData& data, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(data.difficultyInfos.size())) {
        engine::Debug::LogError("[LevelBuilder] There is no difficulty row " + std::to_string(index) + ".");
        return nullptr;
    }
    return &data.difficultyInfos[index];
}

}  // namespace

bool LevelBuilder::LoadGameData(LexigridData& data) {
    // The values must be read before StartUp, which takes longestPossibleWord from the difficulty
    // rows and whose parsing job filters with filterWords.
    const bool values = data.LoadSceneValues();
    // Start-up loads the built-in big groups too while no package manager is installed.
    data.StartUp();
    engine::JobSystem::CompleteAll();
    // The groups can still be empty here, for example when StartUp only subscribed to the package
    // load. They are then loaded directly and waited for.
    if (WordCollectionBigGroups::BigGroups()->empty()) WordCollectionBigGroups::InitGroupedLevels().Complete();
    return values && data.IsLoaded() && !WordCollectionBigGroups::BigGroups()->empty();
}

std::optional<LevelBuilder::Level> LevelBuilder::BuildLevel(int32_t levelNumber, const LexigridData& data,
                                                            int32_t levelVariant) {
    if (levelNumber > 0 && levelVariant == kThemedVariant) {
        const GroupedWordLevel group = WordCollectionThemed::GenerateLevel(levelNumber, data.difficultyInfos);
        const DifficultyInfo* row = Row(data, group.difficulty);
        if (!row) return std::nullopt;
        return Level{GroupRequest(group.words, group.themeName, *row, data),
                     levelNumber,
                     group.difficulty,
                     "GroupedLevelMostUsed",
                     group.themeName,
                     std::nullopt};
    }
    // The schedule sets the difficulty for both remaining paths, but its category counts only on
    // the category path. Level 0 gets category 3 and difficulty 3 and goes that way whatever the
    // variant, as do variants other than 1 and 2.
    const WordLevel wl = WordCollection::GenerateLevel(levelNumber);
    if (levelNumber <= 0 || levelVariant != kBigGroupsVariant) {
        auto level = BuildCategoryLevel(WordCollection::Categories()[wl.category].categoryName, wl.difficulty, data);
        // BuildCategoryLevel is not told the number and leaves it at 0.
        if (level) level->levelNumber = levelNumber;
        return level;
    }
    const DifficultyInfo* row = Row(data, wl.difficulty);
    if (!row) return std::nullopt;
    ThemedWordGroupItem group = WordCollectionBigGroups::GenerateLevel(row->maxWords, row->maxWordLength);
    return Level{GroupRequest(group.words(), group.themeName, *row, data),
                 levelNumber,
                 wl.difficulty,
                 WordCollectionBigGroups::srcFile,
                 group.themeName,
                 std::nullopt};
}

std::optional<LevelBuilder::Level> LevelBuilder::BuildDailyChallengeLevel(const LexigridData& data) {
    const WordLevel wl = WordCollection::GenerateDailyChallengeLevel();
    auto level = BuildCategoryLevel(WordCollection::Categories()[wl.category].categoryName, wl.difficulty, data);
    if (level) level->levelNumber = wl.levelNumber;
    return level;
}

// Text made only of digits is taken as an index and is not tried as a name, so "007" means row 7
// and a row named "7" can't be reached by that name. Among rows with equal names the first wins.
std::optional<int32_t> LevelBuilder::FindDifficulty(const LexigridData& data, const std::string& indexOrName) {
    const auto count = static_cast<int32_t>(data.difficultyInfos.size());
    if (!indexOrName.empty() &&
        std::all_of(indexOrName.begin(), indexOrName.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // Six digits at most keep std::stoi within int32_t, where a longer string could make it
        // throw.
        if (indexOrName.size() > 6) return std::nullopt;
        const int32_t index = std::stoi(indexOrName);
        if (index < count) return index;
        return std::nullopt;
    }
    for (int32_t i = 0; i < count; ++i)
        if (engine::AsciiLower(data.difficultyInfos[i].difficultyName) == engine::AsciiLower(indexOrName)) return i;
    return std::nullopt;
}

std::optional<LevelBuilder::Level> LevelBuilder::BuildCategoryLevel(const std::string& categoryName, int32_t difficulty,
                                                                    const LexigridData& data) {
    if (data.allCategoryWords.find(categoryName) == data.allCategoryWords.end()) {
        engine::Debug::LogError("[LevelBuilder] There is no word category \"" + categoryName + "\".");
        return std::nullopt;
    }
    const DifficultyInfo* row = Row(data, difficulty);
    if (!row) return std::nullopt;
    // Stays empty for a category that has a word list but no entry in Categories.
    std::optional<int32_t> index;
    const auto& categories = WordCollection::Categories();
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].categoryName == categoryName) {
            index = static_cast<int32_t>(i);
            break;
        }
    return Level{CategoryRequest(categoryName, *row, data), 0, difficulty, categoryName, u"", index};
}

std::shared_ptr<BoardConfig> LevelBuilder::GroupRequest(const std::vector<std::u16string>& words,
                                                        const std::u16string& themeName, const DifficultyInfo& row,
                                                        const LexigridData& data) {
    auto config = std::make_shared<BoardConfig>();
    config->rowSize = row.boardRowSize;
    config->columnSize = row.boardColumnSize;
    config->words = words;
    config->filterWords = data.filterWords;
    config->randomCharacters = data.randomCharacters;
    if (!themeName.empty()) config->themeName = themeName;
    return config;
}

std::shared_ptr<BoardConfig> LevelBuilder::CategoryRequest(const std::string& categoryName, const DifficultyInfo& row,
                                                           const LexigridData& data) {
    // A named empty list lets the conditional below yield a reference to either list instead of
    // copying the category's words.
    static const std::vector<std::u16string> kNoWords;
    const auto words = data.allCategoryWords.find(categoryName);
    return CategoryWordChoice::CreateConfig(words == data.allCategoryWords.end() ? kNoWords : words->second, row,
                                            data.filterWords, data.randomCharacters);
}

}  // namespace lexigrid
