#pragma once
#include "engine/base/Vector.h"

namespace engine {

// An axis-aligned rectangle in y-up coordinates: (x, y) is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open on the far edges, so neighbouring rectangles never both contain a point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
