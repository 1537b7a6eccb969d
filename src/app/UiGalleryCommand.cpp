/*
 * Shows one gallery scene in either of two ways: headless, for a fixed number of frames on a
 * manual clock, or in a window until the frame loop ends. Options are read and checked first, then
 * both paths load the scene through the same build function. Each path hands its local platform
 * object to the frame loop before loading the scene and takes it back before that object is
 * destroyed. Layout text and screenshot come from the headless path, after its last frame.
 */
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Arguments.h"
#include "app/CommandRegistry.h"
#include "app/DataFolderClaim.h"
#include "app/ScreenOptions.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/input/EventSystem.h"
#include "gallery/UiGallery.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlWindowPlatform.h"

namespace {

// The frame default of 2 stated here is set separately, in the ScreenOptions made by Run; keep
// them equal.
const char* kUsage =
    "Usage: lexigrid ui-gallery [--dark] [--headless] [--screenshot FILE]\n"
    "                           [--size WxH] [--frames N] [--print-layout]\n"
    "Shows every UI element on one screen, in a window (Escape closes it) or\n"
    "headless.\n"
    "  --dark            dark colours\n"
    "  --headless        no window: render in software (with --screenshot, to PNG)\n"
    "  --screenshot FILE save the last headless frame as PNG\n"
    "  --size WxH        window or picture size in pixels (default: a 540x960\n"
    "                    window, a 1080x1920 picture)\n"
    "  --frames N        headless frames to run before the screenshot (default 2)\n"
    "  --print-layout    print the grid's cell centres and colours as JSON (canvas\n"
    "                    units) and exit\n";

int Usage(const std::string& message) {
    std::cerr << "lexigrid ui-gallery: " << message << " (try --help)\n";
    return lexigrid::kUsageError;
}

// The shift drops the lowest byte, the alpha, and leaves six digits: 0xe8505bff becomes "#e8505b".
// Where alpha matters, the caller prints it on its own.
std::string Hex(engine::Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", c.ToRgba32() >> 8);
    return buf;
}

int Run(const std::vector<std::string>& args) {
    engine::UiGalleryOptions options;
    // Two frames by default, 100000 at most.
    lexigrid::ScreenOptions screen(2, 100000);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Take has three outcomes: nothing for an option it doesn't know, an empty text for
        // success, or a message. It also moves i past a value it used, so the loop's own step
        // lands on the next option.
        auto taken = screen.Take(args, i);
        if (!taken) return Usage("unknown option '" + a + "'");
        if (!taken->empty()) return Usage(*taken);
    }
    options.dark = screen.dark;
    const bool headless = screen.headless, printLayout = screen.printLayout;
    const std::string& screenshot = screen.screenshot;
    const int width = screen.width, height = screen.height, frames = screen.frames;
    // Checked after the loop, so the two options may come in either order. Asking for the layout
    // doesn't stand in for --headless here.
    if (!screenshot.empty() && !headless) return Usage("--screenshot needs --headless");

    auto build = [&](engine::Scene&) { engine::UiGallery::Build(options); };
    // Printing the layout takes this path even without --headless, so it opens no window.
    if (headless || printLayout) {
        platform::HeadlessPlatform::Options o;
        // A width of 0 means no size was given; both of the platform's default dimensions then
        // stay.
        if (width) {
            o.width = width;
            o.height = height;
        }
        platform::HeadlessPlatform platform(o);
        // With the manual clock, time moves only by the steps below, so the frames don't depend on
        // the machine's speed. The default two frames cover 2/60 of a second.
        engine::FrameLoop::UseManualClock(true);
        engine::FrameLoop::SetPlatform(&platform);
        engine::SceneManager::LoadScene("UiGallery", build);
        for (int f = 0; f < frames; ++f) {
            engine::FrameLoop::AdvanceClock(1.0 / 60);
            engine::FrameLoop::Step();
        }
        int status = 0;
        if (printLayout) {
            engine::UiGalleryLayout layout = engine::UiGallery::Describe();
            std::ostringstream out;
            // The canvas size is written as a constant in canvas units; --size doesn't change it.
            out << "{\"canvas\": [1080, 1920], \"cellSize\": " << layout.cellSize << ", \"panel\": \""
                << Hex(layout.panel) << "\", \"nextHighlight\": \"" << Hex(layout.nextHighlight)
                << "\", \"nextHighlightAlpha\": " << layout.nextHighlight.a << ", \"secondHighlight\": \""
                << Hex(layout.secondHighlight) << "\", \"cells\": [";
            for (size_t i = 0; i < layout.cellCenters.size(); ++i)
                out << (i ? ", " : "") << "[" << layout.cellCenters[i].x << ", " << layout.cellCenters[i].y << "]";
            out << "]}\n";
            std::cout << out.str();
        }
        if (!screenshot.empty()) {
            // A failed save only sets the status, so the shutdown below still runs.
            if (platform.SaveScreenshot(screenshot)) std::cout << "Saved " << screenshot << "\n";
            else status = 1;
        }
        // Shut down while the platform is still set, then clear the pointer, since the platform is
        // a local that dies on return.
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::SetPlatform(nullptr);
        return status;
    }

    // Only the window path claims the data folder; a nonzero result ends the command as its exit
    // status.
    if (int status = lexigrid::ClaimDataFolder("ui-gallery")) return status;
    platform::SdlWindowPlatform window;
    platform::SdlWindowPlatform::Options o;
    o.title = "Lexigrid UI gallery";
    o.noDisplayHint = "without one, try: lexigrid ui-gallery --headless --screenshot out.png";
    if (width) {
        o.width = width;
        o.height = height;
    }
    // On failure the frame loop has not been given the window yet, so there is nothing to undo.
    if (!window.Open(o)) return 1;
    engine::FrameLoop::SetPlatform(&window);
    engine::FrameLoop::SetTargetFrameRate(60);
    engine::SceneManager::LoadScene("UiGallery", build);
    // Blocks until the loop ends. The pointer is cleared afterwards because the window is
    // destroyed on return.
    engine::FrameLoop::Run();
    engine::FrameLoop::SetPlatform(nullptr);
    return 0;
}

lexigrid::CommandRegistration registration("ui-gallery", Run);

}  // namespace
