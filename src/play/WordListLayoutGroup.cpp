/*
 * Breaks the entries into rows by a target width and reports the size this needs. The measuring
 * and placing passes walk the children in the same order with the same RowWidth, so their row
 * breaks agree.
 */
#include "play/WordListLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace lexigrid {

float WordListLayoutGroup::RowWidth() const {
    auto children = allChildren();
    float total = 0;
    for (engine::RectTransform* c : children) total += engine::LayoutUtility::GetPreferredWidth(c);
    if (!children.empty()) total += static_cast<float>(spacing) * static_cast<float>(children.size() - 1);
    // Four entries of 100 with spacing 20 total 460, so two rows aim for 230 each. Zero or fewer
    // rows means one row of the full width.
    return rows > 0 ? total / static_cast<float>(rows) : total;
}

void WordListLayoutGroup::CalculateLayoutInputHorizontal() {
    auto children = allChildren();
    float r = RowWidth(), x = 0, widest = 0;
    for (engine::RectTransform* c : children) {
        x += engine::LayoutUtility::GetPreferredWidth(c) + static_cast<float>(spacing);
        // In that example x reaches 120, then 240, and the row closes after two entries. A last
        // row that stays below the target needs no measuring, as it is narrower than a closed one.
        if (x >= r) {
            widest = std::max(widest, x);
            x = 0;
        }
    }
    float width = widest + static_cast<float>(padding_.horizontal());
    SetLayoutInputForAxis(width, width, width, 0);
}

void WordListLayoutGroup::CalculateLayoutInputVertical() {
    auto children = allChildren();
    float height = static_cast<float>(padding_.vertical());
    // The first entry's height stands for every row: two rows of 50 with spacing 20 need 120 plus
    // padding.
    if (!children.empty() && rows > 0)
        height += static_cast<float>(rows) * engine::LayoutUtility::GetPreferredHeight(children.front()) +
                  static_cast<float>(rows - 1) * static_cast<float>(spacing);
    SetLayoutInputForAxis(height, height, height, 1);
}

void WordListLayoutGroup::SetLayoutAlongAxis(int axis) {
    float r = RowWidth();
    float startX = GetStartOffset(0, 0), startY = GetStartOffset(1, 0);
    float x = startX, y = startY;
    for (engine::RectTransform* c : allChildren()) {
        float w = engine::LayoutUtility::GetPreferredWidth(c), h = engine::LayoutUtility::GetPreferredHeight(c);
        if (axis == 0) SetChildAlongAxis(c, 0, x, w);
        else SetChildAlongAxis(c, 1, y, h);
        x += w + static_cast<float>(spacing);
        // The start offset is taken off so that padding does not count towards the row's width.
        if (x - startX >= r) {
            x = startX;
            y += h + static_cast<float>(spacing);
        }
    }
}

}  // namespace lexigrid
