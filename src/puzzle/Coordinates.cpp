/*
 * Hashes cells and segments by mixing their parts in a fixed order, and formats a segment as
 * readable text.
 */
#include "puzzle/Coordinates.h"

namespace lexigrid {

namespace {

// Only the seed is shifted, so operand order counts and (1, 2) normally hashes differently from
// (2, 1).
size_t Combine(size_t seed, size_t value) {
    // 64-bit variant of the usual hash_combine mix.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4));
}

}  // namespace

size_t Coordinates::Coord::Hash() const { return Combine(std::hash<int32_t>{}(X), std::hash<int32_t>{}(Y)); }

size_t Coordinates::WordCoordinates::Hash() const { return Combine(start.Hash(), end.Hash()); }

std::string Coordinates::WordCoordinates::ToString() const {
    return "start: (" + std::to_string(startX()) + ", " + std::to_string(startY()) + "), end: (" +
           std::to_string(endX()) + ", " + std::to_string(endY()) + "), length: " + std::to_string(length());
}

}  // namespace lexigrid
