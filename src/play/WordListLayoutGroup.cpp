/*
 * Flows word-list entries into rows and reports the size they ask for. Both the size calculations
 * and the placing pass measure the children and run Arrange afresh, keeping nothing in between, so
 * they agree as long as child sizes, spacing and rows stay the same.
 */
#include "play/WordListLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace lexigrid {

WordListLayoutGroup::Arrangement WordListLayoutGroup::Arrange(const std::vector<engine::Vector2>& sizes, float spacing,
                                                              int32_t rows) {
    Arrangement a;
    float total = 0;
    for (const engine::Vector2& s : sizes) total += s.x;
    if (!sizes.empty()) total += spacing * static_cast<float>(sizes.size() - 1);
    // With no positive row count the limit is the whole total, and the preferred height stays 0.
    const float rowWidth = rows > 0 ? total / static_cast<float>(rows) : total;
    float x = 0, y = 0, widest = 0;
    for (const engine::Vector2& s : sizes) {
        a.positions.push_back({x, y});
        x += s.x + spacing;
        // x already includes the gap after the entry. Four entries 100 wide with spacing 20 in 2
        // rows total 460, so the limit is 230; x reaches 240 after the second, and the third
        // starts the next row. The preferred width is then 240, trailing gap included.
        if (x >= rowWidth) {
            widest = std::max(widest, x);
            x = 0;
            // The entry that closes a row sets the step down to the next.
            y += s.y + spacing;
        }
    }
    a.preferred.x = widest;
    if (!sizes.empty() && rows > 0)
        a.preferred.y = static_cast<float>(rows) * sizes.front().y + static_cast<float>(rows - 1) * spacing;
    return a;
}

std::vector<engine::Vector2> WordListLayoutGroup::ChildSizes() const {
    std::vector<engine::Vector2> sizes;
    for (engine::RectTransform* c : allChildren())
        sizes.push_back({engine::LayoutUtility::GetPreferredWidth(c), engine::LayoutUtility::GetPreferredHeight(c)});
    return sizes;
}

void WordListLayoutGroup::CalculateLayoutInputHorizontal() {
    float width = Arrange(ChildSizes(), static_cast<float>(spacing), rows).preferred.x +
                  static_cast<float>(padding_.horizontal());
    SetLayoutInputForAxis(width, width, width, 0);
}

void WordListLayoutGroup::CalculateLayoutInputVertical() {
    float height =
        Arrange(ChildSizes(), static_cast<float>(spacing), rows).preferred.y + static_cast<float>(padding_.vertical());
    SetLayoutInputForAxis(height, height, height, 1);
}

void WordListLayoutGroup::SetLayoutAlongAxis(int axis) {
    const auto sizes = ChildSizes();
    const Arrangement a = Arrange(sizes, static_cast<float>(spacing), rows);
    const float startX = GetStartOffset(0, 0), startY = GetStartOffset(1, 0);
    // Same list and order as in ChildSizes, so index i matches child, size and position.
    const auto children = allChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (axis == 0) SetChildAlongAxis(children[i], 0, startX + a.positions[i].x, sizes[i].x);
        else SetChildAlongAxis(children[i], 1, startY + a.positions[i].y, sizes[i].y);
    }
}

}  // namespace lexigrid
