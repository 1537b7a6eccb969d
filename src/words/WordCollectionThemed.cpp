/*
 * Loads ready-made word groups and hands out one whole group per level, with the hardest
 * difficulty growing likelier as level numbers rise. InitGroupedLevels reads the category texts, a
 * job parses them into a copy of the level map, and the copy replaces the published one under the
 * mutex. GenerateLevel draws groups at random, passes over those already played and those with
 * words too long for the difficulty, and records its choice. Played groups are remembered until
 * ClearPlayedLevels runs.
 */
#include "words/WordCollectionThemed.h"

#include <mutex>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "words/LexigridData.h"
#include "words/TextResource.h"
#include "words/WordContentHooks.h"
#include "words/WordGroupLines.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

using LevelMap = std::map<std::string, std::vector<ThemedWordGroupItem>>;

std::mutex themedMutex;
std::shared_ptr<const LevelMap> groupedWordsLevels = std::make_shared<const LevelMap>();
// Equality goes by list address, so groups parsed again by a reload count as unplayed. The stored
// items keep their lists alive, so an address can't be reused while it is remembered.
std::unordered_set<ThemedWordGroupItem, ThemedWordGroupItemHash> playedLevels;
std::vector<std::optional<std::string>> dataToProcess;

constexpr int32_t kHardest = 5;

}  // namespace

const std::vector<CategoryInfo>& WordCollectionThemed::GroupedCategories() {
    static const std::vector<CategoryInfo> categories = {
        CategoryInfo(0, "ftue", "ftue.txt", u""),
        CategoryInfo(1, "GroupedLevelMostUsed", "GroupedLevelMostUsed.txt", u""),
    };
    return categories;
}

std::vector<ThemedWordGroupItem> WordCollectionThemed::Parse(std::string_view text) {
    std::vector<ThemedWordGroupItem> items;
    WordGroupLines::ForEach(text, [&](const WordGroupLines::Line& line) {
        std::vector<std::u16string> words;
        for (std::u16string_view word : WordGroupLines::SplitList(line.first)) words.emplace_back(word);
        // Built in place: moving a freshly built short name into the item trips a false
        // uninitialised-use warning in g++ 12.
        ThemedWordGroupItem& item = items.emplace_back();
        // A line without a theme part gets an empty name.
        for (char16_t c : line.second.value_or(std::u16string_view()))
            if (c != u'\r') item.themeName.push_back(c);
        item.levelWords = std::make_shared<const std::vector<std::u16string>>(std::move(words));
    });
    return items;
}

engine::JobHandle WordCollectionThemed::InitGroupedLevels() {
    {
        std::lock_guard lock(themedMutex);
        dataToProcess.clear();
        for (const auto& category : GroupedCategories()) {
            // The empty slot keeps each text at its category's index, which the job uses to find
            // the map key.
            if (!category.HasWordsFile() || !category.words.empty()) dataToProcess.emplace_back();
            else dataToProcess.push_back(TextResource::Load("WordLevels/" + category.categoryName));
        }
    }
    // ProcessGroupedLevels
    engine::JobHandle job = engine::JobSystem::Schedule([] {
        std::vector<std::optional<std::string>> texts;
        LevelMap levels;
        {
            std::lock_guard lock(themedMutex);
            texts = std::move(dataToProcess);
            dataToProcess.clear();
            levels = *groupedWordsLevels;
        }
        const auto& categories = GroupedCategories();
        // A category whose text is missing keeps the groups it had.
        for (size_t i = 0; i < texts.size() && i < categories.size(); ++i)
            if (texts[i]) levels[categories[i].categoryName] = Parse(*texts[i]);
        auto parsed = std::make_shared<const LevelMap>(std::move(levels));
        std::lock_guard lock(themedMutex);
        groupedWordsLevels = std::move(parsed);
    });
    WordContentHooks::WaitFor(job);
    return job;
}

std::shared_ptr<const LevelMap> WordCollectionThemed::GroupedWordsLevels() {
    std::lock_guard lock(themedMutex);
    return groupedWordsLevels;
}

void WordCollectionThemed::SetGroupedWordsLevels(LevelMap levels) {
    auto replaced = std::make_shared<const LevelMap>(std::move(levels));
    std::lock_guard lock(themedMutex);
    groupedWordsLevels = std::move(replaced);
}

void WordCollectionThemed::ClearPlayedLevels() {
    std::lock_guard lock(themedMutex);
    playedLevels.clear();
}

GroupedWordLevel WordCollectionThemed::GenerateLevel(int32_t levelNumber) {
    const LexigridData* data = StandardModule::SingletonComponent<LexigridData>::Instance();
    static const std::vector<DifficultyInfo> none;
    // With no rows every length limit is 0, so no group fits and the draw runs to its end.
    return GenerateLevel(levelNumber, data ? data->difficultyInfos : none);
}

GroupedWordLevel WordCollectionThemed::GenerateLevel(int32_t levelNumber,
                                                     const std::vector<DifficultyInfo>& difficultyInfos) {
    if (levelNumber <= 0) return GroupedWordLevel(levelNumber, 0, {}, 3, u"");

    int32_t d = 1;
    if (levelNumber >= 10) {
        const float p = WordRandom::Value();
        // A value of 0.75 gives difficulty 5 at level 25 (threshold 0.7) but leaves 1 at level 15
        // (threshold 0.9).
        const float threshold = levelNumber <= 19 ? 0.9f : levelNumber <= 29 ? 0.7f : levelNumber <= 34 ? 0.6f : 0.5f;
        if (p > threshold) d = kHardest;
    }
    auto maxLength = [&](int32_t difficulty) -> int32_t {
        if (difficulty < 0 || difficulty >= static_cast<int32_t>(difficultyInfos.size())) return 0;
        return difficultyInfos[difficulty].maxWordLength;
    };

    const auto levels = GroupedWordsLevels();
    const auto found = levels->find("GroupedLevelMostUsed");
    if (found == levels->end() || found->second.empty()) {
        engine::Debug::LogError("[WordCollectionThemed] No grouped levels are loaded; the level has no words.");
        return GroupedWordLevel(levelNumber, 1, {}, d, u"");
    }
    const auto& items = found->second;
    // Taken only after GroupedWordsLevels() has returned, because that call locks the same
    // non-recursive mutex. Held through the insert, so two calls can't both pick the same group as
    // unplayed.
    std::lock_guard lock(themedMutex);
    const ThemedWordGroupItem* item = nullptr;
    for (int32_t draw = 0; draw < kDrawsBeforeHardest + kDrawsAtHardest; ++draw) {
        if (draw >= kDrawsBeforeHardest) {
            engine::Debug::LogError(
                "Can't find level that could fit into current difficulties, increase difficulty to maximum");
            // The raised d also goes into the returned level, so its difficulty matches the limit
            // used in the draw.
            d = kHardest;
        }
        item = &items[WordRandom::Range(static_cast<int32_t>(items.size()))];
        if (playedLevels.count(*item)) continue;
        size_t longest = 0;
        for (const auto& w : item->words()) longest = std::max(longest, w.size());
        // Strictly shorter: with a limit of 8, a longest word of 7 letters fits and one of 8
        // doesn't.
        if (static_cast<int32_t>(longest) < maxLength(d)) break;
    }
    // The last drawn group is used when none fits even the hardest difficulty.
    playedLevels.insert(*item);
    return GroupedWordLevel(levelNumber, 1, item->words(), d, item->themeName);
}

}  // namespace lexigrid
