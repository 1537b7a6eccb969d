#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "platform/fonts/FontLibrary.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/WindowPlacement.h"
#include "platform/software/SoftwareRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// A resizable desktop window showing the canvas letterboxed. Mouse and touch both become pointer
// events (mouse events SDL makes up from touches are ignored, so a finger is not counted twice); Escape
// and the Android back key are the back key; Return submits the selected control. An idle frame loop waits
// on the window's event queue, which LoopWake raises also reach; a minimised or hidden window shows nothing.
class SdlWindowPlatform final : public engine::IPlatform {
public:
    struct Options {
        int width = 540, height = 960;
        std::string title = "Lexigrid";
        bool audio = true;
        // Said after "No display could be opened: ...": how to do without one.
        std::string noDisplayHint = "set DISPLAY to a running X server, or use a headless mode";
        // Where the window was when last closed; it opens there when that is still on the display.
        std::optional<WindowBox> remembered;
        // Told the window's place whenever the player moves or resizes it.
        std::function<void(const WindowBox&)> placed;
    };
    SdlWindowPlatform();
    ~SdlWindowPlatform() override;
    SdlWindowPlatform(const SdlWindowPlatform&) = delete;
    SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

    // False (logged as an error, which the terminal shows) when no window can be made, e.g. without
    // a display; returns at once then rather than running on without a window.
    bool Open(const Options& options);

    void PollInput() override;
    void Render() override;
    void Present() override;
    bool CanWaitForEvents() const override { return window_ != nullptr; }
    bool WaitForEvents(double seconds) override;
    bool IsShowing() const override;
    bool PictureChanged() const override { return pictureChanged_; }

    const SoftwareRenderer& renderer() const { return renderer_; }

private:
    static void StartQuietly();
    WindowBox Place(const Options& options, int display) const;
    void TellPlace() const;
    static bool ChooseDesktopDriver(std::string& display);
    engine::Vector2 ToCanvas(float windowX, float windowY) const;
    void LogAnswerTimes();

    FontLibrary fonts_;
    SoftwareRenderer renderer_;
    std::unique_ptr<SdlAudioDevice> audio_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool videoStarted_ = false;
    uint32_t wakeEvent_ = 0;  // the event type a LoopWake raise pushes
    bool pictureChanged_ = false;
    bool needsPresent_ = true;       // the window was exposed, resized or restored since the last present
    bool waited_ = false;            // the loop waited for events before this frame
    uint32_t answeringInputAt_ = 0;  // SDL ticks of the first input after a wait, until its frame is presented
    static constexpr size_t kMostAnswerTimes = 100000;
    std::vector<uint32_t> answerTimes_;  // ms from such an input to the picture answering it; logged at the end
    std::function<void(const WindowBox&)> placed_;
};

}  // namespace platform
