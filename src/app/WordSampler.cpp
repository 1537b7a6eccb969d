#include "app/WordSampler.h"

#include <algorithm>
#include <utility>

namespace lexigrid {

WordSampler::WordSampler(const std::vector<std::u16string>& pool, int32_t rows, int32_t cols) {
    const int32_t side = std::min(rows, cols);
    count = static_cast<size_t>(std::clamp(side - 2, 3, 20));
    const auto longest = static_cast<size_t>(std::min(std::max(3, side - 2), std::max(rows, cols)));
    for (const auto& w : pool)
        if (w.size() <= longest) candidates.push_back(&w);
}

std::vector<std::u16string> WordSampler::Draw(Random& random) const {
    // The places the shuffle has written past the one it reads: a place is read once, from the
    // front, so only the places a swap sent a word to need remembering.
    std::vector<std::pair<size_t, const std::u16string*>> moved;
    auto find = [&](size_t i) {
        return std::find_if(moved.begin(), moved.end(), [i](const auto& m) { return m.first == i; });
    };
    auto at = [&](size_t i) {
        const auto it = find(i);
        return it == moved.end() ? candidates[i] : it->second;
    };
    auto put = [&](size_t i, const std::u16string* w) {
        if (const auto it = find(i); it != moved.end()) it->second = w;
        else moved.emplace_back(i, w);
    };
    std::vector<std::u16string> chosen;
    for (size_t i = 0; i < candidates.size() && chosen.size() < count; ++i) {
        const auto j =
            static_cast<size_t>(random.Next(static_cast<int32_t>(i), static_cast<int32_t>(candidates.size())));
        const std::u16string* w = at(j);
        put(j, at(i));
        const bool holdsChosen = std::any_of(
            chosen.begin(), chosen.end(), [&](const std::u16string& c) { return w->find(c) != std::u16string::npos; });
        if (!holdsChosen) chosen.push_back(*w);
    }
    return chosen;
}

}  // namespace lexigrid
