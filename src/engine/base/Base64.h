#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Standard base64 with padding.
std::string EncodeBase64(std::string_view bytes);
// Strict: padding only at the end, no blanks or other characters; none for anything else.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace engine
