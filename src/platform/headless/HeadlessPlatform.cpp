/*
 * Runs the engine without a window or sound card: input comes from a script, frames are drawn in
 * software and audio is mixed into a buffer nobody hears. The scripting calls append events to the
 * last batch of script_, and each PollInput takes one batch from the front and dispatches it.
 * Rendering leaves its pixels in renderer_, where SaveScreenshot and PixelAtCanvas read them, so
 * both need a render first.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"
#include "platform/software/PngFile.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(Options{}) {}

HeadlessPlatform::HeadlessPlatform(Options options) : options_(options), renderer_(fonts_) {
    // The installed pointer refers to this object's own fonts_, so the destructor has to clear it
    // before that member goes away.
    engine::FontMetrics::Install(&fonts_);
    script_.emplace_back();
}

HeadlessPlatform::~HeadlessPlatform() { engine::FontMetrics::Install(nullptr); }

std::vector<HeadlessPlatform::InputEvent>& HeadlessPlatform::Batch() {
    // PollInput may have taken the last batch, so one is opened on demand. Events added without a
    // NextFrame between them share a batch and arrive in the same poll, in the order they were
    // added.
    if (script_.empty()) script_.emplace_back();
    return script_.back();
}

void HeadlessPlatform::PointerDown(engine::Vector2 p, int id) { Batch().push_back({InputEvent::Kind::Down, p, id}); }
void HeadlessPlatform::PointerMove(engine::Vector2 p, int id) { Batch().push_back({InputEvent::Kind::Move, p, id}); }
void HeadlessPlatform::PointerUp(engine::Vector2 p, int id) { Batch().push_back({InputEvent::Kind::Up, p, id}); }
void HeadlessPlatform::BackKey() { Batch().push_back({InputEvent::Kind::Back, {}, 0}); }
void HeadlessPlatform::KeyDown(engine::KeyCode key) { Batch().push_back({InputEvent::Kind::Key, {}, 0, key}); }
void HeadlessPlatform::Submit() { Batch().push_back({InputEvent::Kind::Submit, {}, 0}); }
void HeadlessPlatform::NextFrame() { script_.emplace_back(); }

// Spreads the gesture over separate polls. With steps = 4 from x = 0 to x = 100, the press is in
// one batch, moves to 25, 50, 75 and 100 follow in four more, and the release has a sixth. The
// closing NextFrame keeps later events out of the release's batch. A step count below 1 becomes 1,
// which also avoids dividing by zero.
void HeadlessPlatform::Drag(engine::Vector2 from, engine::Vector2 to, int steps, int id) {
    PointerDown(from, id);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        NextFrame();
        PointerMove(engine::Vector2::Lerp(from, to, static_cast<float>(i) / steps), id);
    }
    NextFrame();
    PointerUp(to, id);
    NextFrame();
}

void HeadlessPlatform::PollInput() {
    // Reported before the script is checked, so the canvas gets its size on polls without input
    // too.
    engine::Canvas::ReportScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
    if (script_.empty()) return;
    // The batch leaves the queue before dispatch, so a handler that scripts more input cannot
    // disturb this loop; its events wait for a later poll.
    std::vector<InputEvent> batch = std::move(script_.front());
    script_.pop_front();
    auto& events = engine::EventSystem::current();
    for (const InputEvent& e : batch) {
        switch (e.kind) {
            case InputEvent::Kind::Down:
                events.PointerDown(e.pointerId, e.position);
                break;
            case InputEvent::Kind::Move:
                events.PointerMove(e.pointerId, e.position);
                break;
            case InputEvent::Kind::Up:
                events.PointerUp(e.pointerId, e.position);
                break;
            case InputEvent::Kind::Back:
                engine::Input::ReportBackKey();
                break;
            case InputEvent::Kind::Submit:
                events.Submit();
                break;
            case InputEvent::Kind::Key:
                engine::Input::ReportKeyDown(e.key);
                // Escape and Return each have a second effect besides the key report: Escape also
                // counts as the back key, Return also submits.
                if (e.key == engine::KeyCode::Escape) engine::Input::ReportBackKey();
                if (e.key == engine::KeyCode::Return) events.Submit();
                break;
        }
    }
}

void HeadlessPlatform::Render() { RenderNow(); }

void HeadlessPlatform::RenderNow() {
    renderer_.RenderFrame(options_.width, options_.height, engine::Canvas::referenceResolution(),
                          engine::Canvas::backgroundColor(), engine::Color{0, 0, 0, 1},
                          [](engine::IRenderer& out) { engine::Canvas::RenderAll(out); });
}

void HeadlessPlatform::Present() {
    // The silent sink: consume what a sound card would have played during this frame.
    auto& mixer = engine::AudioMixer::Instance();
    // Capped at one second, so a long stall cannot ask for a huge mix. At 48000 frames per second,
    // a delta of 1/60 s gives 800 frames.
    double seconds = std::clamp(engine::Time::unscaledDeltaTime(), 0.0, 1.0);
    int frames = static_cast<int>(std::lround(seconds * mixer.outputRate()));
    if (frames <= 0 || mixer.voiceCount() == 0) return;
    // Two samples per frame, so 800 frames take 1600 entries. The buffer is a member, which lets
    // its storage be reused from frame to frame.
    silence_.resize(static_cast<size_t>(frames) * 2);
    mixer.Mix(silence_.data(), frames);
}

bool HeadlessPlatform::SaveScreenshot(const std::filesystem::path& path) const {
    // Nothing has been rendered yet; this returns false without logging, unlike a failed write.
    if (renderer_.pixels().empty()) return false;
    std::string error;
    if (!SavePng(path, renderer_.pixels().data(), renderer_.width(), renderer_.height(), renderer_.width(), &error)) {
        engine::Debug::LogError("[HeadlessPlatform] Could not save " + path.string() + ": " + error);
        return false;
    }
    return true;
}

uint32_t HeadlessPlatform::PixelAtCanvas(engine::Vector2 p) const {
    if (renderer_.pixels().empty()) return 0;
    engine::Vector2 px = renderer_.viewport().CanvasToPixels().TransformPoint(p);
    // The fraction is cut off and the result clamped, so a point outside the picture reads the
    // nearest edge pixel: at width 800, x = 800 reads column 799.
    int x = std::clamp(static_cast<int>(px.x), 0, renderer_.width() - 1);
    int y = std::clamp(static_cast<int>(px.y), 0, renderer_.height() - 1);
    return renderer_.PixelAt(x, y);
}

}  // namespace platform
