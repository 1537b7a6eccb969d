/*
 * Turns command-line text into bounded numbers and gives no value, rather than an exception, for
 * text it can't accept. Size splits its text and passes both halves to WholeNumber, while
 * DurationSeconds reads its own number-and-unit pairs. Nothing is kept between calls.
 */
#include "app/Arguments.h"

#include <charconv>

namespace lexigrid {

std::optional<int64_t> Arguments::WholeNumber(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so comparing end with the end of the
    // text is what refuses "5abc". A leading '+' or space is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> Arguments::Size(std::string_view text, int min, int max) {
    // Splits at the first x, so "4x5x6" leaves "5x6" as the height, which WholeNumber refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = WholeNumber(text.substr(0, x), min, max);
    const auto height = WholeNumber(text.substr(x + 1), min, max);
    if (!width || !height) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(*width), static_cast<int>(*height));
}

std::optional<int64_t> Arguments::DurationSeconds(std::string_view text) {
    constexpr int64_t kMost = 3650LL * 86400;
    int64_t sign = 1;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (text[0] == '-') sign = -1;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t total = 0;
    while (!text.empty()) {
        int64_t count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        // A number must be followed by a unit, since *end is read next. Capping count at kMost
        // keeps count * unit well inside int64_t: at most 315360000 * 86400.
        if (error != std::errc() || end == text.data() + text.size() || count < 0 || count > kMost) return std::nullopt;
        int64_t unit = 0;
        switch (*end) {
            case 'd':
                unit = 86400;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'm':
                unit = 60;
                break;
            case 's':
                unit = 1;
                break;
            default:
                return std::nullopt;
        }
        // "1d12h" adds 86400 and 43200 to give 129600. Units may repeat and come in any order.
        total += count * unit;
        if (total > kMost) return std::nullopt;
        text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    }
    return sign * total;
}

std::string Arguments::WholeNumberError(std::string_view option, std::string_view text, int64_t min, int64_t max) {
    return std::string(option) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not '" + std::string(text) + "'";
}

}  // namespace lexigrid
