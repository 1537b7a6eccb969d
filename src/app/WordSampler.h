#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/Random.h"

namespace lexigrid {

// Draws the words of a generated board from a pool: a sample sized to the grid, no chosen word
// inside a later one (as the game chooses). The words short enough for the grid are listed once;
// each draw shuffles only the few places it reaches, so a board costs its sample, not the pool.
class WordSampler {
public:
    // The pool must outlive the sampler.
    WordSampler(const std::vector<std::u16string>& pool, int32_t rows, int32_t cols);

    bool empty() const { return candidates.empty(); }
    // A partial shuffle of the fitting words, read until the sample is full: the same draws and
    // the same words as shuffling a copy of the whole list.
    std::vector<std::u16string> Draw(Random& random) const;

private:
    std::vector<const std::u16string*> candidates;
    size_t count = 0;
};

}  // namespace lexigrid
