/*
 * Fills LexigridData in two stages: LoadSceneValues reads rows, filter words and fill letters from
 * JSON, then StartUp reads the raw category texts and schedules LoadWordCollection, which parses
 * them into allCategoryWords. The second stage depends on the first for the filter and the longest
 * word length. The job shares the object's members without a lock, so allCategoryWords is ready
 * for readers once IsLoaded() is true, and the destructor waits for the job.
 */
#include "words/LexigridData.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/TextEncoding.h"
#include "engine/base/Trim.h"
#include "engine/core/Application.h"
#include "words/TextResource.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"
#include "words/WordContentHooks.h"

namespace lexigrid {
namespace {

// Accepts an enum as its number or its exact, case-sensitive name. A number counts only if it
// belongs to a listed entry, so an out-of-range integer is not cast blindly, and a fraction,
// boolean or other type gives nothing.
template <class E>
std::optional<E> EnumByName(const nlohmann::json& value, std::initializer_list<std::pair<const char*, E>> names) {
    if (value.is_number_integer()) {
        const auto n = value.get<int64_t>();
        for (const auto& [name, e] : names)
            if (static_cast<int64_t>(e) == n) return e;
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    for (const auto& [name, e] : names)
        if (value.get<std::string>() == name) return e;
    return std::nullopt;
}

// A list of rows, or an error for anything else.
const nlohmann::json& Rows(const nlohmann::json& doc, const char* key) {
    // Static, because the function returns a reference that must outlive the call. A missing key
    // therefore reads as an empty list.
    static const nlohmann::json none = nlohmann::json::array();
    if (!doc.contains(key)) return none;
    const nlohmann::json& rows = doc.at(key);
    // This is the same exception family that value() throws for a wrong type, so one catch in
    // LoadSceneValues handles both.
    if (!rows.is_array()) throw nlohmann::json::type_error::create(302, std::string(key) + " is not a list", &rows);
    return rows;
}

}  // namespace

LexigridData::~LexigridData() {
    // The job writes into this object.
    loadJob.Complete();
}

std::filesystem::path LexigridData::DefaultDataFile() {
    return engine::Application::assetsPath() / "data" / "LexigridData.json";
}

// Everything is collected in locals and moved into the members only after the last check, so a
// failure halfway leaves the object as it was. Missing keys take defaults, while a present value
// of the wrong type throws and ends in the catch below.
bool LexigridData::LoadSceneValues(const std::filesystem::path& dataFile) {
    auto fail = [&](const std::string& why) {
        engine::Debug::LogError("[LexigridData] " + why + " (" + dataFile.string() + ")");
        return false;
    };
    auto read = engine::JsonFile::ReadObject(dataFile, "LexigridData");
    if (!read) return false;
    nlohmann::json& doc = *read;

    std::vector<std::shared_ptr<ModeInfo>> modes;
    std::vector<DifficultyInfo> difficulties;
    std::optional<std::vector<std::u16string>> filter;
    std::optional<std::u16string> fill;
    try {
        for (const auto& row : Rows(doc, "modeInfos")) {
            if (!row.is_object()) return fail("A mode row is not an object");
            auto mode = std::make_shared<ModeInfo>();
            mode->modeName = row.value("modeName", std::string());
            // The value is fetched as raw JSON so that both a number and a name can reach
            // EnumByName.
            auto sort = EnumByName<SortType>(
                row.value("sortType", nlohmann::json("Random")),
                {{"Random", SortType::Random}, {"Alphabetical", SortType::Alphabetical}, {"Length", SortType::Length}});
            auto game = EnumByName<GameType>(row.value("gameType", nlohmann::json("Normal")),
                                             {{"Normal", GameType::Normal},
                                              {"Timed", GameType::Timed},
                                              {"DailyChallenge", GameType::DailyChallenge}});
            if (!sort || !game) return fail("Mode row \"" + mode->modeName + "\" has an unknown sort or game type");
            mode->sortType = *sort;
            mode->gameType = *game;
            mode->isSequential = row.value("isSequential", false);
            modes.push_back(std::move(mode));
        }

        for (const auto& row : Rows(doc, "difficultyInfos")) {
            if (!row.is_object()) return fail("A difficulty row is not an object");
            DifficultyInfo d;
            d.difficultyName = row.value("difficultyName", std::string());
            d.boardRowSize = row.value("boardRowSize", 0);
            d.boardColumnSize = row.value("boardColumnSize", 0);
            d.maxWords = row.value("maxWords", 0);
            d.maxWordLength = row.value("maxWordLength", 0);
            d.timedModeStartTime = row.value("timedModeStartTime", 0.0f);
            d.timedModeFoundBouns = row.value("timedModeFoundBouns", 0.0f);
            // A missing grid size reads as 0 and is rejected here, so each side ends up between 1
            // and 64. Zero for maxWords or maxWordLength is accepted.
            if (d.boardRowSize < 1 || d.boardColumnSize < 1 || d.boardRowSize > 64 || d.boardColumnSize > 64 ||
                d.maxWords < 0 || d.maxWordLength < 0)
                return fail("Difficulty row \"" + d.difficultyName + "\" has an impossible grid or word count");
            difficulties.push_back(std::move(d));
        }

        // Without a resource name the filter stays unset and the current filterWords survive. A
        // named list that can't be loaded fails the whole read.
        if (auto resource = doc.value("filterWordsResource", std::string()); !resource.empty()) {
            auto text = TextResource::Load(resource);
            if (!text) return fail("Filter list " + resource + " is missing");
            filter = ParseFilterWords(*text);
        }
        if (auto letters = doc.value("randomCharacters", std::string()); !letters.empty())
            fill = engine::Utf8ToUtf16(letters);
    } catch (const nlohmann::json::exception&) {
        return fail("Game data file has a value of the wrong type");
    }

    // Both row lists are replaced even when the file has none, whereas the filter and fill letters
    // change only if the file gave them.
    modeInfos = std::move(modes);
    difficultyInfos = std::move(difficulties);
    if (filter) filterWords = std::move(*filter);
    if (fill) randomCharacters = std::move(*fill);
    return true;
}

std::vector<std::u16string> LexigridData::ParseFilterWords(std::string_view text) {
    std::vector<std::u16string> words;
    size_t start = 0;
    // The test is <= so that text without a final newline still yields its last line. When end
    // reaches text.size(), start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Only the ends are trimmed, so a filter entry may contain inner spaces.
        line = engine::Trim(line, " \r");
        if (!line.empty()) words.push_back(engine::Utf8ToUtf16(line));
    }
    return words;
}

void LexigridData::Awake() {
    SingletonComponent<LexigridData>::Awake();
    // A scene that set no rows gets the game data file's.
    if (modeInfos.empty() && difficultyInfos.empty()) LoadSceneValues();
    StartUp();
}

// Runs once per object; later calls return at once, so a tool may call it after Awake did. The
// texts are read here on the calling thread, and only the parsing goes to the job.
void LexigridData::StartUp() {
    if (started) return;
    started = true;
    if (!dataToProcess) dataToProcess.emplace();
    for (const auto& category : WordCollection::Categories()) {
        if (!category.HasWordsFile() || !category.words.empty()) {
            // An empty slot keeps dataToProcess aligned with Categories, because
            // LoadWordCollection pairs them by index.
            dataToProcess->emplace_back();
            continue;
        }
        auto text = TextResource::Load("WordLevels/" + category.categoryName);
        if (!text)
            engine::Debug::LogError("[LexigridData] Word list WordLevels/" + category.categoryName + " is missing.");
        dataToProcess->push_back(std::move(text));
    }
    // Must be final before the job is scheduled, as the job reads it. Rows with lengths 6 and 8
    // give 8; with no rows it keeps its initial 0 and every word counts as too long.
    for (const auto& d : difficultyInfos) longestPossibleWord = std::max(longestPossibleWord, d.maxWordLength);

    loadJob = engine::JobSystem::Schedule([this] { LoadWordCollection(); });
    WordContentHooks::WaitFor(loadJob);
    WordCollectionThemed::InitGroupedLevels();
    // The big groups load each time the content packages are loaded; with no package manager
    // there are no packages to wait for, so the built-in groups load now.
    if (!WordContentHooks::SubscribePackagesLoaded([] { WordCollectionBigGroups::InitGroupedLevels(); }))
        WordCollectionBigGroups::InitGroupedLevels();
}

// A category without a text falls back to its built-in words, split at '|'. If its file was
// missing, those are empty too, but the key is still created, so the category is known and simply
// has no words.
void LexigridData::LoadWordCollection() {
    const FilterWordMatcher filter(filterWords);
    const auto& categories = WordCollection::Categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        const auto& category = categories[i];
        const std::optional<std::string>* text =
            dataToProcess && i < dataToProcess->size() ? &(*dataToProcess)[i] : nullptr;
        if (text && *text) {
            allCategoryWords[category.categoryName] = ParseCategoryWords(**text, '\n', filter, longestPossibleWord);
        } else {
            allCategoryWords[category.categoryName] =
                ParseCategoryWords(engine::Utf16ToUtf8(category.words), '|', filter, longestPossibleWord);
        }
    }
    dataToProcess.reset();
}

namespace {

// The words of a list kept so far, by their place in it, in one open-addressed table: no node and
// no second copy per word (lists are parsed at every start).
class SeenWords {
public:
    // Sizes the table to a power of two, which the index mask needs, with at least two slots per
    // expected word. For 1000 expected words it doubles from 64 to 2048; the cap on the estimate
    // limits the first allocation to 131072 slots.
    SeenWords(const std::vector<std::u16string>& words, size_t expected) : words(words) {
        size_t size = 64;
        while (size < 2 * std::min<size_t>(expected, size_t{1} << 16)) size *= 2;
        slots.assign(size, kEmpty);
    }

    // Keeps the list's last word unless an earlier one is the same (false then).
    bool AddLast() {
        // Keeping the table at most half full guarantees an empty slot, which is what ends the
        // probe loop. With 64 slots the 33rd word triggers growth, since 66 > 64.
        if (2 * (kept + 1) > slots.size()) Grow();
        const auto index = static_cast<uint32_t>(words.size() - 1);
        const size_t mask = slots.size() - 1;
        for (size_t at = Hash(index) & mask;; at = (at + 1) & mask) {
            if (slots[at] == kEmpty) {
                slots[at] = index;
                ++kept;
                return true;
            }
            // The rejected index is not stored, so the caller can pop the word and reuse its
            // place.
            if (words[slots[at]] == words[index]) return false;
        }
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    size_t Hash(uint32_t index) const { return std::hash<std::u16string_view>{}(words[index]); }

    void Grow() {
        std::vector<uint32_t> old(slots.size() * 2, kEmpty);
        old.swap(slots);
        const size_t mask = slots.size() - 1;
        // The kept words are already distinct, so reinserting needs only a free slot and no
        // comparison.
        for (uint32_t index : old) {
            if (index == kEmpty) continue;
            size_t at = Hash(index) & mask;
            while (slots[at] != kEmpty) at = (at + 1) & mask;
            slots[at] = index;
        }
    }

    // Slots hold indexes into this list rather than pointers, so they stay right when the vector
    // reallocates.
    const std::vector<std::u16string>& words;
    std::vector<uint32_t> slots;
    size_t kept = 0;
};

}  // namespace

std::vector<std::u16string> LexigridData::ParseCategoryWords(std::string_view text, char separator,
                                                             const FilterWordMatcher& filter, int32_t longest) {
    std::vector<std::u16string> words;
    // One word per four bytes is only a starting estimate, as the table grows if there are more.
    SeenWords seen(words, text.size() / 4);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = engine::Trim(text.substr(start, end - start), "\r");
        start = end + 1;
        // Only carriage returns are trimmed, so a piece with a leading or trailing space is
        // dropped as well.
        if (piece.empty() || piece.find(' ') != std::string_view::npos) continue;
        std::u16string word = engine::Utf8ToUtf16(piece);
        // The length is counted in UTF-16 units after conversion, not in bytes, so accented
        // letters don't make a word look longer than it is.
        if (static_cast<int32_t>(word.size()) > longest || filter.ContainsAny(word)) continue;
        // The word goes in first because AddLast compares the list's last entry. A repeat is taken
        // out again, so first occurrences keep their order; "Cat" and "cat" differ.
        words.push_back(std::move(word));
        if (!seen.AddLast()) words.pop_back();
    }
    return words;
}

}  // namespace lexigrid
