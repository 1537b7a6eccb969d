#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/ui/LayoutGroup.h"

namespace lexigrid {

// Places the word-list entries in a fixed number of rows: entries flow left to right and a new row
// starts once a row is as wide as the total width divided by the number of rows.
class WordListLayoutGroup : public engine::LayoutGroup {
public:
    int32_t spacing = 20;
    int32_t rows = 2;

    // Where the rule puts entries of these sizes, from (0, 0) with y growing downwards, and the size it
    // asks for (the widest row at a break, `rows` rows of the first entry's height).
    struct Arrangement {
        std::vector<engine::Vector2> positions;
        engine::Vector2 preferred;
    };
    static Arrangement Arrange(const std::vector<engine::Vector2>& sizes, float spacing, int32_t rows);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetLayoutAlongAxis(0); }
    void SetLayoutVertical() override { SetLayoutAlongAxis(1); }

private:
    // Every child counts, shown or hidden.
    std::vector<engine::Vector2> ChildSizes() const;
    void SetLayoutAlongAxis(int axis);
};

}  // namespace lexigrid
