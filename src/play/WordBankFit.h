#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Vector.h"

namespace lexigrid {

// Chooses, per level, the values the word list's row rule leaves to the scene (rows, spacing, the
// entries' font and height) so that every entry of the level lies inside the word bank: the largest
// scale of the entry template at which some number of rows fits, with the fewest such rows.
class WordBankFit {
public:
    // The entry template at scale 1, and the scales tried (largest first).
    float fontSize = 40, height = 78, margin = 48, spacing = 18;
    float largest = 1.3f, smallest = 0.3f, step = 0.05f;

    struct Choice {
        float scale = 1;
        int32_t fontSize = 40, rows = 1, spacing = 18;
        float height = 78;
        std::vector<engine::Vector2> sizes;  // every entry's size, the hidden ones last (width 0)
        bool fits = false;
    };
    // textWidth(i, fontSize): the width of the i-th word's text at that size. `hidden` entries of the
    // list hold no word but still count in the rule.
    Choice Choose(size_t words, size_t hidden, const std::function<float(size_t, int32_t)>& textWidth,
                  engine::Vector2 panel) const;
    // The entries' boxes inside a panel of size `panel` (x, y of the top-left corner, y downwards) for a
    // choice: the row block is centred in the panel as the list's container is.
    static std::vector<engine::Vector2> Positions(const Choice& choice, engine::Vector2 panel);

private:
    Choice Try(float scale, int32_t rows, size_t words, size_t hidden,
               const std::function<float(size_t, int32_t)>& textWidth) const;
    static float Overflow(const Choice& choice, size_t words, engine::Vector2 panel);
};

}  // namespace lexigrid
