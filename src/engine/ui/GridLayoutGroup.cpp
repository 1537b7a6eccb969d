/*
 * Works out the size of a grid and places its children in equal cells, row by row. The two
 * Calculate methods report sizes for the layout around it; SetCells then runs once per axis and
 * derives the same columns and rows again. Under the flexible constraint the column count follows
 * the node's current width, so the width has to be set before the height is worked out.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    int count = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up, so a partly filled column counts: 7 children in 3 rows need (7 + 2) / 3 = 3
        // columns.
        minColumns = preferredColumns = (count + constraintCount_ - 1) / constraintCount_;
    } else {
        minColumns = 1;
        // Prefers a block close to square: 10 children have a root of about 3.16 and so get 4
        // columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    }
    // Each column brings one spacing and the surplus one is taken off: 3 columns of 100 with
    // spacing 10 take 110 * 3 - 10 = 320, plus padding.
    auto width = [&](int columns) { return padding_.horizontal() + (cellSize_.x + spacing_.x) * columns - spacing_.x; };
    // The -1 claims no flexible size, since LayoutUtility skips negative values.
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int rows;
    if (constraint_ == Constraint::FixedColumnCount) {
        rows = (count + constraintCount_ - 1) / constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
    } else {
        RectTransform* rt = rectTransform();
        float width = rt ? rt->rect().width : 0;
        // One spacing is added because n columns have only n - 1 gaps: a width of 320 with cells
        // of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from losing
        // a column that just fits.
        int columns = std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                              (cellSize_.x + spacing_.x))));
        rows = (count + columns - 1) / columns;
    }
    float height = padding_.vertical() + (cellSize_.y + spacing_.y) * rows - spacing_.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetCells(int axis) {
    std::vector<RectTransform*> children = rectChildren();
    int count = static_cast<int>(children.size());
    // Needed before the clamps below, whose upper bound would otherwise fall under their lower
    // bound of 1.
    if (count == 0) return;
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    int columns, rows;
    if (constraint_ == Constraint::FixedColumnCount) {
        columns = constraintCount_;
        rows = (count + columns - 1) / columns;
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
        columns = (count + rows - 1) / rows;
    } else {
        // A cell step of zero or less cannot divide the width, so everything goes into one column.
        columns =
            cellSize_.x + spacing_.x <= 0
                ? 1
                : std::max(1, static_cast<int>(std::floor((r.width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                          (cellSize_.x + spacing_.x))));
        rows = (count + columns - 1) / columns;
    }
    // The block of cells actually used decides where it starts under the alignment.
    int usedColumns = std::clamp(columns, 1, count);
    // Counts the rows that really hold children: 5 children under 4 fixed rows get 2 columns and
    // fill only 3 rows, and the alignment uses those 3.
    int usedRows = std::clamp(rows, 1, (count + usedColumns - 1) / usedColumns);
    float required = axis == 0 ? usedColumns * cellSize_.x + (usedColumns - 1) * spacing_.x
                               : usedRows * cellSize_.y + (usedRows - 1) * spacing_.y;
    float start = GetStartOffset(axis, required);
    for (int i = 0; i < count; ++i) {
        // With 3 columns, child 5 lands in column 2 of row 1, both counted from 0.
        int column = i % columns, row = i / columns;
        if (axis == 0) SetChildAlongAxis(children[i], 0, start + (cellSize_.x + spacing_.x) * column, cellSize_.x);
        else SetChildAlongAxis(children[i], 1, start + (cellSize_.y + spacing_.y) * row, cellSize_.y);
    }
}

}  // namespace engine
