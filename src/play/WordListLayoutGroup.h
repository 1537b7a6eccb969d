#pragma once
#include <cstdint>

#include "engine/ui/LayoutGroup.h"

namespace lexigrid {

// Places the word-list entries in a fixed number of rows: entries flow left to right and a new row
// starts once a row is as wide as the total width divided by the number of rows.
class WordListLayoutGroup : public engine::LayoutGroup {
public:
    int32_t spacing = 20;
    int32_t rows = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetLayoutAlongAxis(0); }
    void SetLayoutVertical() override { SetLayoutAlongAxis(1); }

    // The width each row fills before the next begins.
    float RowWidth() const;

private:
    void SetLayoutAlongAxis(int axis);
};

}  // namespace lexigrid
