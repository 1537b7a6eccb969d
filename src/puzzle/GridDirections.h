#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lexigrid {

// The eight directions of the grid as (row step, column step), in the order the classic creator
// draws them from: its random draws index this table, so the order is part of every board made
// from a seed. Rows grow downwards, columns to the right.
struct GridDirection {
    int32_t row = 0;
    int32_t col = 0;

    friend constexpr bool operator==(const GridDirection&, const GridDirection&) = default;
};

inline constexpr std::array<GridDirection, 8> kGridDirections = {
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};

// Index into kGridDirections of (rowStep, colStep); none for (0, 0) or steps outside -1..1.
constexpr std::optional<size_t> GridDirectionIndex(int32_t rowStep, int32_t colStep) {
    for (size_t i = 0; i < kGridDirections.size(); ++i)
        if (kGridDirections[i] == GridDirection{rowStep, colStep}) return i;
    return std::nullopt;
}

// The direction reading the other way along the same line.
constexpr size_t OppositeGridDirection(size_t index) { return (index + 4) % kGridDirections.size(); }

}  // namespace lexigrid
