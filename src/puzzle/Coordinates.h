#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lexigrid {

// Line geometry of the line-scan generator. X is the column, Y the row.
struct Coordinates {
    struct Coord {
        int32_t X = 0;
        int32_t Y = 0;

        constexpr Coord() = default;
        constexpr Coord(int32_t x, int32_t y) : X(x), Y(y) {}
        friend constexpr bool operator==(const Coord&, const Coord&) = default;
        size_t Hash() const;
    };

    // A straight segment from start to end, both cells included. Final so that "same runtime type"
    // and "same static type" agree for Equals.
    class WordCoordinates final {
    public:
        Coord start;
        Coord end;

        constexpr WordCoordinates() = default;
        constexpr WordCoordinates(Coord start, Coord end) : start(start), end(end) {}

        constexpr int32_t startX() const { return start.X; }
        constexpr int32_t startY() const { return start.Y; }
        constexpr int32_t endX() const { return end.X; }
        constexpr int32_t endY() const { return end.Y; }
        // Signed differences: a line running towards smaller X takes its length from Y.
        constexpr int32_t length() const { return std::max(endX() - startX(), endY() - startY()) + 1; }

        friend constexpr bool operator==(const WordCoordinates&, const WordCoordinates&) = default;
        // Null is unequal, the same object is equal, otherwise start and end decide.
        bool Equals(const WordCoordinates* other) const {
            if (!other) return false;
            if (other == this) return true;
            return *this == *other;
        }
        size_t Hash() const;
        // "start: (X, Y), end: (X, Y), length: N"
        std::string ToString() const;
    };
};

}  // namespace lexigrid

template <>
struct std::hash<lexigrid::Coordinates::Coord> {
    size_t operator()(const lexigrid::Coordinates::Coord& c) const noexcept { return c.Hash(); }
};

template <>
struct std::hash<lexigrid::Coordinates::WordCoordinates> {
    size_t operator()(const lexigrid::Coordinates::WordCoordinates& c) const noexcept { return c.Hash(); }
};
