/*
 * Searches for the entry size and row count that keep all words inside the panel. Choose walks the
 * scales downwards and, for each, the row counts upwards; Try works out the entry sizes and
 * Overflow measures the result on the boxes from Positions. These come from the layout group's own
 * Arrange, so the search judges by the same row rule as the list.
 */
#include "play/WordBankFit.h"

#include <algorithm>
#include <cmath>

#include "play/WordListLayoutGroup.h"

namespace lexigrid {

WordBankFit::Choice WordBankFit::Try(float scale, int32_t rows, size_t words, size_t hidden,
                                     const std::function<float(size_t, int32_t)>& textWidth) const {
    Choice c;
    c.scale = scale;
    c.rows = rows;
    // At scale 0.5 the default template gives font 20, spacing 9 and height 39. The lower limits
    // keep tiny scales from rounding the font to 0 or closing the gaps.
    c.fontSize = std::max(1, static_cast<int32_t>(std::lround(fontSize * scale)));
    c.spacing = std::max(4, static_cast<int32_t>(std::lround(spacing * scale)));
    c.height = std::round(height * scale);
    for (size_t i = 0; i < words; ++i)
        c.sizes.push_back({std::ceil(textWidth(i, c.fontSize) + margin * scale), c.height});
    for (size_t i = 0; i < hidden; ++i) c.sizes.push_back({0, c.height});
    return c;
}

std::vector<engine::Vector2> WordBankFit::Positions(const Choice& choice, engine::Vector2 panel) {
    const auto a = WordListLayoutGroup::Arrange(choice.sizes, static_cast<float>(choice.spacing), choice.rows);
    // A block of 200 in a panel of 300 starts at 50; one of 340 starts at -20, which Overflow then
    // counts as 20 outside.
    const engine::Vector2 offset{(panel.x - a.preferred.x) * 0.5f, (panel.y - a.preferred.y) * 0.5f};
    std::vector<engine::Vector2> positions;
    for (const engine::Vector2& p : a.positions) positions.push_back({offset.x + p.x, offset.y + p.y});
    return positions;
}

// How far the furthest shown entry reaches outside the panel (0: all inside).
float WordBankFit::Overflow(const Choice& choice, size_t words, engine::Vector2 panel) {
    // Hidden entries influence the positions, but only the words, which come first, are measured.
    const auto positions = Positions(choice, panel);
    float out = 0;
    for (size_t i = 0; i < words; ++i) {
        const engine::Vector2 p = positions[i], s = choice.sizes[i];
        out = std::max({out, -p.x, -p.y, p.x + s.x - panel.x, p.y + s.y - panel.y});
    }
    return out;
}

WordBankFit::Choice WordBankFit::Choose(size_t words, size_t hidden,
                                        const std::function<float(size_t, int32_t)>& textWidth,
                                        engine::Vector2 panel) const {
    Choice best;
    float bestOverflow = INFINITY;
    // Adding a half rounds to the nearest count, so a quotient just under 20 still yields 20 steps
    // and the smallest scale is tried.
    const int steps = std::max(0, static_cast<int>(std::floor((largest - smallest) / step + 0.5f)));
    for (int k = 0; k <= steps; ++k) {
        // Computed from k each time, so rounding errors do not pile up.
        const float scale = largest - step * static_cast<float>(k);
        for (int32_t rows = 1; rows <= static_cast<int32_t>(std::max<size_t>(words, 1)); ++rows) {
            Choice c = Try(scale, rows, words, hidden, textWidth);
            const float out = Overflow(c, words, panel);
            if (out <= 0) {
                c.fits = true;
                return c;
            }
            // Nothing fits: the one that reaches out least.
            if (out < bestOverflow) {
                bestOverflow = out;
                best = std::move(c);
            }
        }
    }
    return best;
}

}  // namespace lexigrid
