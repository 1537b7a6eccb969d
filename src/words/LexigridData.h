#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/JobSystem.h"
#include "foundation/SingletonComponent.h"
#include "puzzle/DifficultyInfo.h"
#include "puzzle/ModeInfo.h"
#include "words/FilterWordMatcher.h"

namespace lexigrid {

// The game's static data on the main scene: the mode and difficulty rows, the filter words and
// the fill letters (from the game data file), and each built-in category's word list, parsed on a
// job when the object first becomes active. It also starts loading the themed word groups.
// One per scene, reached as SingletonComponent<LexigridData>::Instance().
class LexigridData : public StandardModule::SingletonComponent<LexigridData> {
public:
    // Mode rows are shared: starting a level writes the game type into the selected row itself.
    std::vector<std::shared_ptr<ModeInfo>> modeInfos;
    std::vector<DifficultyInfo> difficultyInfos;
    std::vector<std::u16string> filterWords;
    // The fill letters the game controller copies into every board request.
    std::u16string randomCharacters = u"abcdefghijklmnopqrstuvwxyz";

    std::map<std::string, std::vector<std::u16string>> allCategoryWords;
    // One raw text per category of WordCollection::Categories(); released once parsed.
    std::optional<std::vector<std::optional<std::string>>> dataToProcess{std::in_place};
    int32_t longestPossibleWord = 0;

    ~LexigridData() override;

    // Reads the values a scene editor would hold from the game data file (assets/data/LexigridData.json
    // by default). A missing or malformed file, or a missing filter list, logs an error and keeps
    // the values already set. Returns whether everything was read.
    bool LoadSceneValues(const std::filesystem::path& dataFile = DefaultDataFile());
    static std::filesystem::path DefaultDataFile();

    // The start-up steps: read the category texts, schedule LoadWordCollection, load the themed
    // groups, and have the big groups load whenever the content packages are loaded (at once while
    // there is no package manager). Runs from Awake (after reading the game data file when no rows were set); tools
    // without a scene call it themselves.
    void StartUp();
    // The parsing job, ready once IsLoaded().
    const engine::JobHandle& wordCollectionJob() const { return loadJob; }
    bool IsLoaded() const { return loadJob.IsValid() && loadJob.IsCompleted(); }

    // LoadWordCollection: dataToProcess -> allCategoryWords.
    void LoadWordCollection();

    // One category's words: pieces of `text` split at `separator`, carriage returns trimmed from
    // both ends; empty pieces, repeats, pieces with a space, pieces longer than `longest` and pieces
    // that hold a filter word are skipped.
    static std::vector<std::u16string> ParseCategoryWords(std::string_view text, char separator,
                                                          const FilterWordMatcher& filter, int32_t longest);
    // Filter list text: one word per line; blank lines and carriage returns ignored.
    static std::vector<std::u16string> ParseFilterWords(std::string_view text);

protected:
    void Awake() override;

private:
    engine::JobHandle loadJob;
    bool started = false;
};

}  // namespace lexigrid
