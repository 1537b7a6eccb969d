#pragma once
#include <cstdint>

namespace lexigrid {

// A cell of the grid, (row, column) from the top-left. Deliberately no operator==: callers that
// need to compare cells compare row and col themselves.
struct Position {
    int32_t row = 0;
    int32_t col = 0;

    Position() = default;
    Position(int32_t row, int32_t col) : row(row), col(col) {}
};

}  // namespace lexigrid
