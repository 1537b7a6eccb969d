/*
 * Checks WordSampler against a plain reference: a shuffle over pointers to the fitting words, run
 * from an equally seeded generator. Both must return the same words in the same order and leave
 * their generators in step. A second test covers pools where nothing fits the grid.
 */
#include "app/WordSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lexigrid {
namespace {

// The sample as a shuffle of a copy of every fitting word gives it: the sampler must draw the same.
std::vector<std::u16string> CopyShuffleSample(const std::vector<std::u16string>& pool, int32_t rows, int32_t cols,
                                              Random& random) {
    const int32_t side = std::min(rows, cols);
    const auto count = static_cast<size_t>(std::clamp(side - 2, 3, 20));
    // A 4x40 grid gives count 3 and longest 3; 15x15 gives 13 and 13. The outer min matters only
    // for tiny grids: 2x2 allows 2 letters, not 3.
    const auto longest = static_cast<size_t>(std::min(std::max(3, side - 2), std::max(rows, cols)));
    std::vector<const std::u16string*> candidates;
    for (const auto& w : pool)
        if (w.size() <= longest) candidates.push_back(&w);
    std::vector<std::u16string> chosen;
    for (size_t i = 0; i < candidates.size() && chosen.size() < count; ++i) {
        // One draw per candidate examined, even if it is then rejected, so the number of draws
        // depends on the rejections.
        const auto j =
            static_cast<size_t>(random.Next(static_cast<int32_t>(i), static_cast<int32_t>(candidates.size())));
        std::swap(candidates[i], candidates[j]);
        const std::u16string& w = *candidates[i];
        // The check runs one way: "aho" is refused after "ah", but "ah" is still taken after
        // "aho". Repeats are refused too.
        if (std::none_of(chosen.begin(), chosen.end(),
                         [&](const std::u16string& c) { return w.find(c) != std::u16string::npos; }))
            chosen.push_back(w);
    }
    return chosen;
}

std::vector<std::u16string> Pool(size_t size) {
    // Words of 2..13 letters, many inside others ("ab" in "abc..."), so rejections happen.
    std::vector<std::u16string> pool;
    for (size_t i = 0; i < size; ++i) {
        std::u16string w;
        for (size_t k = 0; k < 2 + i % 12; ++k) w += static_cast<char16_t>(u'a' + (i / 3 + k * 7) % 26);
        pool.push_back(w);
    }
    return pool;
}

TEST(WordSamplerTest, DrawsWhatShufflingTheWholeListDraws) {
    struct Case {
        size_t pool;
        int32_t rows, cols;
    };
    for (const Case& c : {Case{4000, 15, 15}, Case{4000, 10, 10}, Case{5, 12, 12}, Case{1, 6, 6}, Case{300, 4, 40},
                          Case{60, 30, 30}}) {
        const auto pool = Pool(c.pool);
        const WordSampler sampler(pool, c.rows, c.cols);
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            Random a(seed), b(seed);
            ASSERT_EQ(sampler.Draw(a), CopyShuffleSample(pool, c.rows, c.cols, b))
                << c.pool << " words, " << c.rows << "x" << c.cols << ", seed " << seed;
            // Equal samples could hide an extra or missing draw; comparing the next value exposes
            // it.
            ASSERT_EQ(a.NextUInt64(), b.NextUInt64()) << "the same number of draws";
        }
    }
}

TEST(WordSamplerTest, NoWordFitsLeavesItEmpty) {
    const std::vector<std::u16string> pool = {u"elephant", u"giraffe"};
    // 5x5 allows 3 letters, so neither word fits; 10x10 allows 8, exactly the length of
    // "elephant".
    EXPECT_TRUE(WordSampler(pool, 5, 5).empty());
    EXPECT_FALSE(WordSampler(pool, 10, 10).empty());
}

}  // namespace
}  // namespace lexigrid
