/*
 * Matches one argument against the shared screen options, stores what it finds in the struct and
 * tells the caller through the optional text how that went.
 */
#include "app/ScreenOptions.h"

#include <tuple>

#include "app/Arguments.h"

namespace lexigrid {

std::optional<std::string> ScreenOptions::Take(const std::vector<std::string>& args, size_t& i) {
    const std::string& a = args[i];
    // Moves i only when a value follows, so an option at the end of the line leaves i in range.
    auto value = [&]() -> std::optional<std::string> {
        if (i + 1 >= args.size()) return std::nullopt;
        return args[++i];
    };
    if (a == "--headless") headless = true;
    else if (a == "--dark") dark = true;
    else if (a == "--print-layout") printLayout = true;
    else if (a == "--screenshot") {
        const auto v = value();
        if (!v || v->empty()) return "--screenshot needs a file name";
        screenshot = *v;
    } else if (a == "--size") {
        const auto v = value();
        // A missing value and a malformed one share one message; width and height are set together
        // or not at all.
        const auto size = v ? Arguments::Size(*v, 16, 8192) : std::nullopt;
        if (!size) return "--size needs WxH from 16x16 to 8192x8192, e.g. 540x960";
        std::tie(width, height) = *size;
    } else if (a == "--frames") {
        const auto v = value();
        const auto count = v ? Arguments::WholeNumber(*v, 1, mostFrames) : std::nullopt;
        if (!count) return Arguments::WholeNumberError("--frames", v.value_or(""), 1, mostFrames);
        frames = static_cast<int>(*count);
    } else {
        return std::nullopt;
    }
    return std::string();
}

}  // namespace lexigrid
