#pragma once

namespace engine {

// Where content sits inside a rectangle (text in its box, children in a layout group).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 = left/top, 0.5 = centre, 1 = right/bottom.
inline float HorizontalFraction(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float VerticalFractionFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
