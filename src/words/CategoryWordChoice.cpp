/*
 * Picks the words of a category level at random while mixing long and short ones, then packs them
 * with the board size into a request. ChooseWords sorts a copy of the list by length, drops words
 * that are too long, groups equal lengths into buckets and draws from them in passes. Drawn words
 * leave their bucket whether accepted or not, so the passes run out of words at the latest when
 * the buckets are empty.
 */
#include "words/CategoryWordChoice.h"

#include <algorithm>
#include <chrono>

#include "words/WordRandom.h"

namespace lexigrid {
namespace {

// The test runs one way: once "cat" is chosen, "catfish" is refused, but "cat" can still follow
// "catfish". An exact duplicate is refused as well.
bool HoldsChosenWord(const std::u16string& word, const std::vector<std::u16string>& chosen) {
    for (const auto& c : chosen)
        if (word.find(c) != std::u16string::npos) return true;
    return false;
}

// Removes a random word of the list and returns it.
std::u16string TakeRandom(std::vector<std::u16string>& words) {
    // The list must not be empty; both drawing loops check that before they call.
    const auto i = static_cast<size_t>(WordRandom::Range(static_cast<int32_t>(words.size())));
    std::u16string word = std::move(words[i]);
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
    return word;
}

}  // namespace

std::vector<std::u16string> CategoryWordChoice::ChooseWords(const std::vector<std::u16string>& categoryWords,
                                                            int32_t maxWords, int32_t maxWordLength, int32_t divider,
                                                            int64_t budgetMilliseconds) {
    std::vector<std::u16string> candidates = categoryWords;
    // Longest first is what the cut below and the bucketing rely on: too-long words sit at the
    // front and equal lengths sit side by side.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
    auto firstFitting = std::find_if(candidates.begin(), candidates.end(), [maxWordLength](const std::u16string& w) {
        return static_cast<int32_t>(w.size()) <= maxWordLength;
    });
    // With a limit of 8, lengths 10, 9, 8, 5 lose the first two. If nothing fits, the whole list
    // goes and the result is empty.
    candidates.erase(candidates.begin(), firstFitting);

    std::vector<std::u16string> chosen;
    auto full = [&] { return static_cast<int32_t>(chosen.size()) >= maxWords; };
    auto draw = [&](std::vector<std::u16string>& list) {
        std::u16string word = TakeRandom(list);
        if (!HoldsChosenWord(word, chosen)) chosen.push_back(std::move(word));
    };

    if (divider <= 0) {
        while (!candidates.empty() && !full()) draw(candidates);
        return chosen;
    }

    // Bucket 0 holds the longest words, the last bucket the shortest.
    std::vector<std::vector<std::u16string>> buckets;
    for (auto& word : candidates) {
        // front() is valid because a new bucket gets its first word on the next line.
        if (buckets.empty() || buckets.back().front().size() != word.size()) buckets.emplace_back();
        buckets.back().push_back(std::move(word));
    }
    // Nine lengths with divider 3 give groups of 3: buckets 0-2 draw one word per pass, 3-5 two,
    // 6-8 three. With fewer lengths than the divider this is 0, and each bucket draws one.
    const auto groupSize = static_cast<int32_t>(buckets.size()) / divider;

    // The time limit is tested between passes, so a list shorter than maxWords can come back when
    // it runs out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMilliseconds);
    while (!full() && std::chrono::steady_clock::now() < deadline) {
        size_t emptyBuckets = 0;
        for (size_t b = 0; b < buckets.size() && !full(); ++b) {
            auto& bucket = buckets[b];
            if (bucket.empty()) {
                ++emptyBuckets;
                continue;
            }
            const int32_t draws = groupSize < 1 ? 1 : static_cast<int32_t>(b) / groupSize + 1;
            for (int32_t i = 0; i < draws && !bucket.empty() && !full(); ++i) draw(bucket);
        }
        // No words are left to draw. This also ends the loop at once when there are no buckets.
        if (emptyBuckets == buckets.size()) break;
    }
    return chosen;
}

std::shared_ptr<BoardConfig> CategoryWordChoice::CreateConfig(const std::vector<std::u16string>& categoryWords,
                                                              const DifficultyInfo& difficulty,
                                                              const std::vector<std::u16string>& filterWords,
                                                              const std::u16string& randomCharacters, int32_t divider) {
    auto config = std::make_shared<BoardConfig>();
    config->rowSize = difficulty.boardRowSize;
    config->columnSize = difficulty.boardColumnSize;
    config->words = ChooseWords(categoryWords, difficulty.maxWords, difficulty.maxWordLength, divider);
    config->filterWords = filterWords;
    config->randomCharacters = randomCharacters;
    return config;
}

}  // namespace lexigrid
