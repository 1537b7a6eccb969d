#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexigrid {

// Strict readings of command-line values, shared by the commands: the whole text must be the value
// ("5abc" is not 5), so a typo is an error rather than a surprise.
class Arguments {
public:
    // A decimal whole number from min to max.
    static std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max);
    // "WxH" with both sides whole numbers from min to max.
    static std::optional<std::pair<int, int>> Size(std::string_view text, int min, int max);
    // A signed span of time in seconds: whole numbers with the units d, h, m and s ("2d", "-36h", "1d12h"),
    // at most ten years either way.
    static std::optional<int64_t> DurationSeconds(std::string_view text);
    // The message for a value that is not a whole number from min to max.
    static std::string WholeNumberError(std::string_view option, std::string_view text, int64_t min, int64_t max);
};

}  // namespace lexigrid
