#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/core/FrameLoop.h"
#include "platform/fonts/FontLibrary.h"
#include "platform/software/SoftwareRenderer.h"

namespace platform {

// The page's canvas (Module.canvas, a 2D context) as the frame loop's platform. Its pixel size follows the
// element's; only the rectangles the renderer repainted are converted and copied into it. Mouse and touch
// become pointer events, Escape the back key, Return submits; a hidden page is the game in the background.
// Sound plays through Web Audio from the first press or key (WebAudioOutput).
// The page calls Step once per animation frame.
class WebCanvasPlatform final : public engine::IPlatform {
public:
    WebCanvasPlatform();
    ~WebCanvasPlatform() override;
    WebCanvasPlatform(const WebCanvasPlatform&) = delete;
    WebCanvasPlatform& operator=(const WebCanvasPlatform&) = delete;

    void PollInput() override;
    void Render() override;
    void Present() override;
    bool IsShowing() const override { return !hidden_; }
    bool PictureChanged() const override { return pictureChanged_; }

    const SoftwareRenderer& renderer() const { return renderer_; }
    // Milliseconds the last Present spent copying into the canvas.
    double lastCopyMilliseconds() const { return lastCopyMs_; }

    // The 0x00RRGGBB pixels of a box as the canvas's RGBA bytes (opaque), row after row.
    static void ToCanvasBytes(const uint32_t* pixels, int stride, const PixelBox& box, std::vector<uint8_t>& out);

    // Page events, queued by the page's handlers and delivered at the next PollInput.
    struct PageEvent {
        enum class Kind { Down, Move, Up, Key, Hidden, Shown } kind;
        float x = 0, y = 0;  // pixels of the canvas
        int pointerId = 0;
        int key = 0;  // the page's keyCode
    };
    void Queue(const PageEvent& event);

private:
    void Deliver(const PageEvent& event);

    FontLibrary fonts_;
    SoftwareRenderer renderer_;
    std::mutex mutex_;
    std::vector<PageEvent> queued_;
    std::vector<uint8_t> bytes_;
    bool hidden_ = false;
    bool pictureChanged_ = false;
    bool fresh_ = true;  // the canvas holds nothing of the buffer yet
    int canvasWidth_ = 0, canvasHeight_ = 0;
    double lastCopyMs_ = 0;
};

}  // namespace platform
