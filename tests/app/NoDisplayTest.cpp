#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProgramRun.h"

namespace {

// Without a desktop a windowed command must say so and stop, not sit there without a window. The
// time limit only catches a hang; a sound run ends at once.
TEST(NoDisplay, PlaySaysSoAndExits) {
    int unused = 250;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const std::string clean = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ";
    for (const std::string& environment : {clean + "-u DISPLAY", clean + "DISPLAY=:" + std::to_string(unused)}) {
        const ProgramRun r = ProgramRun::Of("play", "timeout 20 " + environment);
        EXPECT_NE(r.status, 124) << environment << ": still running after 20 s";
        EXPECT_NE(r.status, 0) << environment;
        EXPECT_NE(r.err.find("No display could be opened"), std::string::npos) << environment << "\n" << r.err;
        EXPECT_NE(r.err.find("headless"), std::string::npos) << environment << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << environment << "\n" << r.err;
        EXPECT_EQ(r.out, "") << environment;
    }
}

}  // namespace
