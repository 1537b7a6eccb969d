/*
 * Declares a layout group with cells of one size, whose padding and child list come from the base
 * class. The setters only store values, so a change shows after the next layout pass.
 */
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, filling rows from the top-left corner.
class GridLayoutGroup : public LayoutGroup {
public:
    // Flexible fits as many columns as the width holds; the other two fix one count and derive the
    // other from the number of children.
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 v) { cellSize_ = v; }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 v) { spacing_ = v; }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; }
    int constraintCount() const { return constraintCount_; }
    // Kept at 1 or more because the layout code divides by it.
    void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

private:
    void SetCells(int axis);

    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
