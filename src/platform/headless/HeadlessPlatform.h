#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/core/FrameLoop.h"
#include "engine/input/EventSystem.h"
#include "platform/fonts/FontLibrary.h"
#include "platform/software/SoftwareRenderer.h"

namespace platform {

// The frame loop's platform without a window: canvases are drawn in software into a buffer that can be
// saved as PNG, input comes from a script (canvas units, one batch per frame), and audio goes to a silent
// sink that consumes the mixer at the pace of the game clock (so sounds end as they would on a device).
class HeadlessPlatform final : public engine::IPlatform {
public:
    struct Options {
        int width = 1080, height = 1920;  // pixels of the rendered picture
    };
    HeadlessPlatform();
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    void PollInput() override;
    void Render() override;
    void Present() override;

    // Scripted input. Each call adds to the batch delivered at the next frame's input; NextFrame() starts a
    // new batch for the frame after.
    void PointerDown(engine::Vector2 canvasPoint, int pointerId = -1);
    void PointerMove(engine::Vector2 canvasPoint, int pointerId = -1);
    void PointerUp(engine::Vector2 canvasPoint, int pointerId = -1);
    void BackKey();
    void KeyDown(engine::KeyCode key);  // Escape also counts as the back key, as in a window
    void Submit();
    void NextFrame();
    // Down at `from`, `steps` moves spread over as many frames, up at `to` in the frame after.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 8, int pointerId = -1);
    size_t pendingFrames() const { return script_.size(); }
    // The picture's size from the next frame on, as when a window is resized.
    void Resize(int width, int height) {
        options_.width = width;
        options_.height = height;
    }

    // Renders the canvases now (outside a frame) and returns the buffer.
    void RenderNow();
    bool SaveScreenshot(const std::filesystem::path& path) const;
    // 0x00RRGGBB of the pixel under a canvas point in the last rendered picture.
    uint32_t PixelAtCanvas(engine::Vector2 canvasPoint) const;
    const SoftwareRenderer& renderer() const { return renderer_; }
    SoftwareRenderer& renderer() { return renderer_; }
    FontLibrary& fonts() { return fonts_; }

private:
    struct InputEvent {
        enum class Kind { Down, Move, Up, Back, Submit, Key } kind;
        engine::Vector2 position;
        int pointerId;
        engine::KeyCode key = engine::KeyCode::Escape;
    };
    std::vector<InputEvent>& Batch();

    Options options_;
    FontLibrary fonts_;
    SoftwareRenderer renderer_;
    std::deque<std::vector<InputEvent>> script_;
    std::vector<float> silence_;
};

}  // namespace platform
