/*
 * Loads themed word lists and draws a level's words from one of them. InitGroupedLevels reads the
 * text on the calling thread, and a job parses it over the current groups, then publishes the
 * result as a new immutable snapshot. GenerateLevel works on one snapshot: it picks a theme, sorts
 * the fitting words into buckets by length, and has Sample mix the lengths. The groups, the
 * recently played themes and the pending text share one mutex, so loading and drawing can run on
 * different threads.
 */
#include "words/WordCollectionBigGroups.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "engine/base/Trim.h"
#include "words/TextResource.h"
#include "words/WordContentHooks.h"
#include "words/WordGroupLines.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

std::mutex groupsMutex;
// Never null and never changed in place: a load swaps in a new object, so a reader's copy of the
// pointer stays valid throughout its work.
std::shared_ptr<const WordCollectionBigGroups::Groups> bigGroups =
    std::make_shared<const WordCollectionBigGroups::Groups>();
std::deque<std::u16string> playedTheme;
// The raw text between loading and parsing; one load at a time owns it.
std::optional<std::string> dataToProcess;
// Parsing jobs scheduled and not yet done.
std::atomic<int> loadsInFlight{0};

// Theme names lose the white space around them, a no-break space and a byte order mark included.
constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f\u00A0\uFEFF";

// Spaces inside an entry go too, so "ice cream" becomes "icecream".
std::vector<std::u16string> ParseWords(std::u16string_view list) {
    std::vector<std::u16string> words;
    for (std::u16string_view entry : WordGroupLines::SplitList(list)) {
        std::u16string word;
        for (char16_t c : entry)
            if (c != u'\r' && c != u' ') word.push_back(c);
        // An entry of blanks only would leave an empty word for the generator.
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

void WordCollectionBigGroups::Parse(std::string_view text, Groups& groups) {
    std::unordered_map<std::u16string, size_t> index;
    // Seeding with the existing positions lets a reload replace a theme where it stands; themes
    // the new text doesn't name keep their words.
    for (size_t i = 0; i < groups.size(); ++i) index.emplace(groups[i].first, i);

    WordGroupLines::ForEach(text, [&](const WordGroupLines::Line& line) {
        std::u16string theme(engine::Trim(line.first, kWhiteSpace));
        std::vector<std::u16string> words;
        if (line.second) words = ParseWords(*line.second);
        // The position is the current size, taken before the append, so a new theme's index
        // matches the slot it is about to fill. The map copies the name, which leaves theme free
        // to be moved.
        auto [it, added] = index.emplace(theme, groups.size());
        if (added) groups.emplace_back(std::move(theme), std::move(words));
        else groups[it->second].second = std::move(words);
    });
}

std::optional<std::string> WordCollectionBigGroups::LoadLevels() {
    // Empty package text counts as absent and falls through to the built-in resource.
    if (auto text = WordContentHooks::LookUpDataPackageText(srcFile); text && !text->empty()) return text;
    auto text = TextResource::Load(std::string("Level/") + srcFile);
    if (!text) engine::Debug::LogError("[WordCollectionBigGroups] No word groups found: Level/BigGroups is missing.");
    return text;
}

bool WordCollectionBigGroups::Loading() { return loadsInFlight.load() > 0; }

engine::JobHandle WordCollectionBigGroups::InitGroupedLevels() {
    {
        std::lock_guard lock(groupsMutex);
        dataToProcess = LoadLevels();
    }
    // Counted before scheduling, so Loading() can't miss a job that is queued but not yet started;
    // Done takes the count back on every exit, the early return included.
    ++loadsInFlight;
    // LoadBigGroupData
    engine::JobHandle job = engine::JobSystem::Schedule([] {
        struct Done {
            ~Done() { --loadsInFlight; }
        } done;
        std::optional<std::string> text;
        std::shared_ptr<const Groups> current;
        {
            std::lock_guard lock(groupsMutex);
            // If a second load stored its text before this job ran, this job parses the newer text
            // and the later job finds nothing and returns.
            text = std::move(dataToProcess);
            dataToProcess.reset();
            current = bigGroups;
        }
        if (!text) return;
        Groups groups = *current;
        // Parsing works on a private copy outside the lock, so readers are held up only for the
        // pointer copy and swap.
        Parse(*text, groups);
        const size_t themes = groups.size();
        auto parsed = std::make_shared<const Groups>(std::move(groups));
        {
            std::lock_guard lock(groupsMutex);
            bigGroups = std::move(parsed);
        }
        engine::Debug::Log("[WordCollectionBigGroups] " + std::to_string(themes) + " word groups loaded.");
    });
    WordContentHooks::WaitFor(job);
    return job;
}

std::shared_ptr<const WordCollectionBigGroups::Groups> WordCollectionBigGroups::BigGroups() {
    std::lock_guard lock(groupsMutex);
    return bigGroups;
}

void WordCollectionBigGroups::SetBigGroups(Groups groups) {
    auto replaced = std::make_shared<const Groups>(std::move(groups));
    std::lock_guard lock(groupsMutex);
    bigGroups = std::move(replaced);
}

std::deque<std::u16string> WordCollectionBigGroups::PlayedThemes() {
    std::lock_guard lock(groupsMutex);
    return playedTheme;
}

void WordCollectionBigGroups::ClearPlayedThemes() {
    std::lock_guard lock(groupsMutex);
    playedTheme.clear();
}

ThemedWordGroupItem WordCollectionBigGroups::GenerateLevel(int32_t numWords, int32_t maxLength) {
    // Holding the snapshot keeps theme pointing at live data even if a load publishes new groups
    // meanwhile.
    const auto groups = BigGroups();
    if (groups->empty()) {
        engine::Debug::LogError("[WordCollectionBigGroups] No word groups are loaded; the level has no words.");
        return ThemedWordGroupItem(u"", std::vector<std::u16string>{});
    }
    auto fits = [maxLength](const std::u16string& w) { return static_cast<int32_t>(w.size()) <= maxLength; };

    const std::pair<std::u16string, std::vector<std::u16string>>* theme = nullptr;
    {
        std::lock_guard lock(groupsMutex);
        // theme is set before the tests, so if all 200 draws fail, the last one drawn is used even
        // if it was played recently or has too few words.
        for (int32_t draw = 0; draw < kThemeDraws; ++draw) {
            theme = &(*groups)[WordRandom::Range(static_cast<int32_t>(groups->size()))];
            if (std::find(playedTheme.begin(), playedTheme.end(), theme->first) != playedTheme.end()) continue;
            if (std::count_if(theme->second.begin(), theme->second.end(), fits) >= numWords) break;
        }
    }

    // One bucket per distinct length, in order of first appearance.
    std::vector<std::vector<std::u16string>> buckets;
    std::unordered_map<size_t, size_t> bucketOfLength;
    int32_t count = 0;
    for (const auto& word : theme->second) {
        if (!fits(word)) continue;
        auto [it, added] = bucketOfLength.emplace(word.size(), buckets.size());
        if (added) buckets.emplace_back();
        buckets[it->second].push_back(word);
        ++count;
    }
    std::vector<std::u16string> sample = Sample(buckets, std::min(count, numWords));

    {
        std::lock_guard lock(groupsMutex);
        playedTheme.push_back(theme->first);
        // The tenth entry pushes out the oldest, so nine remain and a theme can come back after
        // nine other levels.
        if (static_cast<int32_t>(playedTheme.size()) >= MAX_LEVEL_INTERVAL) playedTheme.pop_front();
    }
    return ThemedWordGroupItem(theme->first, std::move(sample));
}

// Gives each length one word before any gets a second, if sampleNum allows. With buckets of 5, 2
// and 1 words and sampleNum 5, the first pass takes one from each; then, smallest first, the
// single-word bucket is idle and the other two add one each.
std::vector<std::u16string> WordCollectionBigGroups::Sample(const std::vector<std::vector<std::u16string>>& bucket,
                                                            int32_t sampleNum) {
    // An empty bucket has nothing to draw from.
    std::vector<const std::vector<std::u16string>*> buckets;
    for (const auto& b : bucket)
        if (!b.empty()) buckets.push_back(&b);
    auto pick = [](const std::vector<std::u16string>& words) -> const std::u16string& {
        return words[WordRandom::Range(static_cast<int32_t>(words.size()))];
    };
    std::vector<std::u16string> result;
    if (sampleNum <= 0 || buckets.empty()) return result;
    const auto n = static_cast<int32_t>(buckets.size());

    // GenerateLevel's buckets hold different lengths, so one word from each can't repeat.
    if (sampleNum == n) {
        for (const auto* b : buckets) result.push_back(pick(*b));
        return result;
    }
    if (sampleNum < n) {
        std::vector<std::pair<float, const std::vector<std::u16string>*>> keyed;
        for (const auto* b : buckets) keyed.emplace_back(WordRandom::Value(), b);
        // Sorting by random keys shuffles the buckets, which leaves the choice of omitted lengths
        // to chance.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int32_t i = 0; i < sampleNum; ++i) result.push_back(pick(*keyed[i].second));
        return result;
    }

    std::unordered_set<std::u16string> chosen;
    auto add = [&](const std::u16string& word) {
        if (chosen.insert(word).second) result.push_back(word);
    };
    for (const auto* b : buckets) add(pick(*b));
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const auto* a, const auto* b) { return a->size() < b->size(); });
    // Visit the buckets in turn; a full round in which no bucket could add a word ends the draw
    // (fewer distinct words than asked for, e.g. a theme listing a word twice).
    int32_t idleVisits = 0;
    for (size_t i = 0; static_cast<int32_t>(result.size()) < sampleNum && idleVisits < n; ++i) {
        const auto& words = *buckets[i % buckets.size()];
        std::vector<const std::u16string*> fresh;
        // A bucket of one gave its word in the first pass, so it has nothing fresh.
        if (words.size() >= 2)
            for (const auto& w : words)
                if (!chosen.count(w)) fresh.push_back(&w);
        if (fresh.empty()) {
            ++idleVisits;
            continue;
        }
        idleVisits = 0;
        // Uniform over the words not yet chosen: what drawing again until a new one comes up gives.
        add(*fresh[WordRandom::Range(static_cast<int32_t>(fresh.size()))]);
    }
    return result;
}

}  // namespace lexigrid
