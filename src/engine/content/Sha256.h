#pragma once
#include <string>
#include <string_view>

namespace engine {

// SHA-256 of bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// True for exactly 64 hex digits (either case): the only hash text a cache path is built from.
bool IsSha256Hex(std::string_view text);

}  // namespace engine
