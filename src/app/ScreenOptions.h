#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lexigrid {

// The options every command that shows a screen takes: --headless, --dark, --print-layout,
// --screenshot FILE, --size WxH and --frames N.
struct ScreenOptions {
    explicit ScreenOptions(int defaultFrames, int mostFrames) : frames(defaultFrames), mostFrames(mostFrames) {}

    // Reads args[i] (and its value, moving i past it) when it is one of these options. Nothing when it is
    // not one of them; otherwise an empty text, or the usage message when its value is wrong.
    std::optional<std::string> Take(const std::vector<std::string>& args, size_t& i);

    bool headless = false, dark = false, printLayout = false;
    std::string screenshot;
    int width = 0, height = 0;  // 0: the platform's default
    int frames;
    int mostFrames;
};

}  // namespace lexigrid
