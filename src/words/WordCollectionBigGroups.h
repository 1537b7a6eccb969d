#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/JobSystem.h"
#include "words/ThemedWordGroupItem.h"

namespace lexigrid {

// The big themed word groups: regular levels draw a theme and a sample of its words.
class WordCollectionBigGroups {
public:
    // Theme name -> its words, in the order the themes first appeared.
    using Groups = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;

    static constexpr const char* srcFile = "BigGroups";
    static constexpr int32_t MAX_LEVEL_INTERVAL = 10;
    static constexpr int32_t kThemeDraws = 200;

    // Reads the groups (data package first, built-in resource second) and parses them on a job,
    // which is handed to the start-up wait list. Returns the job.
    static engine::JobHandle InitGroupedLevels();
    // A load's parsing job is still running. A load heard after start-up stopped waiting (the main scene
    // subscribes late) is not on its wait list: the first level waits for this instead.
    static bool Loading();
    // The text of "BigGroups" from the data package, else of the resource "Level/BigGroups".
    static std::optional<std::string> LoadLevels();

    // A theme not among the last nine used, with at least numWords words of up to maxLength
    // letters where one can be found, and a sample of those words mixing their lengths.
    static ThemedWordGroupItem GenerateLevel(int32_t numWords, int32_t maxLength);
    // sampleNum distinct words drawn across the buckets (one list per word length).
    static std::vector<std::u16string> Sample(const std::vector<std::vector<std::u16string>>& bucket,
                                              int32_t sampleNum);

    // Lines "Theme|w1,w2,..." applied over `groups`: a theme read again replaces its list in place.
    static void Parse(std::string_view text, Groups& groups);
    static std::shared_ptr<const Groups> BigGroups();
    static void SetBigGroups(Groups groups);
    static std::deque<std::u16string> PlayedThemes();
    static void ClearPlayedThemes();
};

}  // namespace lexigrid
