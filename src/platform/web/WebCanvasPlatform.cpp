/*
 * Runs the game's input and picture on a page's canvas element. Browser callbacks turn mouse,
 * touch, key and visibility events into PageEvents and queue them; PollInput takes the queue once
 * the screen size is reported and delivers the events in order to the engine. Render draws into
 * the software renderer's pixels, and Present copies to the canvas either the repainted boxes or,
 * when `fresh_` is set, the whole picture. The callbacks reach the object through `active`, so one
 * platform at a time can receive events.
 */
#include "platform/web/WebCanvasPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"
#include "platform/web/PageStorage.h"
#include "platform/web/WebAudioOutput.h"

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kEscape = 27, kReturn = 13, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kF12 = 123;

// Null while no platform exists; every callback checks it first and then leaves the event to the
// page.
WebCanvasPlatform* active = nullptr;

// The element's pixel size follows its size on the page (device pixels).
// clang-format off
EM_JS(void, lexigrid_fit_canvas, (), {
    const c = Module.canvas;
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(c.clientWidth * ratio)), h = Math.max(1, Math.round(c.clientHeight * ratio));
    if (c.width !== w || c.height !== h) {
        // Assigned only on a change, because setting a canvas's size clears it even when the value
        // is the same.
        c.width = w;
        c.height = h;
    }
});
// clang-format on

// Copies RGBA bytes into the canvas at (x, y). Shared memory cannot back an ImageData, so the bytes are copied
// into one kept for that size (boxes of a size tend to come again: the whole canvas, a dragged selection).
// clang-format off
EM_JS(void, lexigrid_put_pixels, (const uint8_t* bytes, int x, int y, int w, int h), {
    const c = Module.canvas;
    const context = c.lexigridContext || (c.lexigridContext = c.getContext("2d", {alpha : false}));
    const images = c.lexigridImages || (c.lexigridImages = new Map());
    const key = w + "x" + h;
    let image = images.get(key);
    if (!image) {
        // Bounds the memory kept for odd sizes: a new size beyond 32 drops all the kept images and
        // starts again.
        if (images.size >= 32) images.clear();
        image = new ImageData(w, h);
        images.set(key, image);
    }
    image.data.set(HEAPU8.subarray(bytes, bytes + w * h * 4));
    context.putImageData(image, x, y);
});
// clang-format on

engine::Vector2 PagePoint(WebCanvasPlatform::PageEvent& e, double cssX, double cssY) {
    double cssWidth = 1, cssHeight = 1;
    int w = 1, h = 1;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    // Scales from CSS pixels to canvas pixels: on a canvas 1600 pixels wide and shown 800 wide, a
    // cssX of 100 becomes 200. The lower bound of 1 avoids dividing by zero while the element has
    // no size.
    e.x = static_cast<float>(cssX * w / std::max(cssWidth, 1.0));
    e.y = static_cast<float>(cssY * h / std::max(cssHeight, 1.0));
    return {e.x, e.y};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* mouse, void*) {
    if (!active) return EM_FALSE;
    WebCanvasPlatform::PageEvent e;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) e.kind = WebCanvasPlatform::PageEvent::Kind::Down;
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) e.kind = WebCanvasPlatform::PageEvent::Kind::Up;
    else e.kind = WebCanvasPlatform::PageEvent::Kind::Move;
    // Only the main button presses and releases. Moves pass regardless, since their button field
    // tells nothing about a press.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && mouse->button != 0) return EM_FALSE;
    e.pointerId = engine::EventSystem::kMousePointer;
    PagePoint(e, mouse->targetX, mouse->targetY);
    active->Queue(e);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* touch, void*) {
    if (!active) return EM_FALSE;
    for (int i = 0; i < touch->numTouches; ++i) {
        const EmscriptenTouchPoint& point = touch->touches[i];
        // The event lists fingers that did not change as well; without this check a resting finger
        // would be reported again whenever another one moves.
        if (!point.isChanged) continue;
        WebCanvasPlatform::PageEvent e;
        e.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebCanvasPlatform::PageEvent::Kind::Down
                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebCanvasPlatform::PageEvent::Kind::Move
                                                      : WebCanvasPlatform::PageEvent::Kind::Up;
        e.pointerId = static_cast<int>(point.identifier & 0x3FFFFFFF);  // never the mouse's id
        PagePoint(e, point.targetX, point.targetY);
        active->Queue(e);
    }
    return EM_TRUE;  // no mouse events made up from the touch
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* key, void*) {
    if (!active) return EM_FALSE;
    const int code = static_cast<int>(key->keyCode);
    const bool ours =
        code == kEscape || code == kReturn || code == kSpace || (code >= kLeft && code <= kDown) || code == kF12;
    // Arrow keys repeat while held, the other keys count once. A swallowed repeat still returns
    // true, which keeps the page from acting on it; keys the game does not use are left to the
    // page.
    if (!ours || (key->repeat && (code < kLeft || code > kDown))) return ours ? EM_TRUE : EM_FALSE;
    WebCanvasPlatform::PageEvent e;
    e.kind = WebCanvasPlatform::PageEvent::Kind::Key;
    e.key = code;
    active->Queue(e);
    return EM_TRUE;
}

// A hidden page gets no animation frames: the game goes to the background at once, one frame runs its
// end-of-frame work (the save queue) and the data folder is stored. Coming back waits for the next frame.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* visibility, void*) {
    if (!active) return EM_FALSE;
    WebCanvasPlatform::PageEvent e;
    e.kind =
        visibility->hidden ? WebCanvasPlatform::PageEvent::Kind::Hidden : WebCanvasPlatform::PageEvent::Kind::Shown;
    if (!visibility->hidden) {
        active->Queue(e);
        return EM_FALSE;
    }
    // Empties the queue first, so input from before the hiding is not handled in a game that is
    // already paused.
    active->PollInput();  // what came before, in order
    active->Queue(e);
    // Steps only from outside a frame, as this callback must not start a frame within a frame. The
    // flush comes after it, so that files written during the step are part of the copy.
    if (!engine::FrameLoop::isInFrame()) engine::FrameLoop::Step();
    PageStorage::FlushNow();
    return EM_FALSE;
}

}  // namespace

WebCanvasPlatform::WebCanvasPlatform() : renderer_(fonts_) {
    engine::FontMetrics::Install(&fonts_);
    // Set before the callbacks are registered, so the first event already finds its platform.
    active = this;
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    // Moves and the release count outside the canvas too, so a drag that leaves it still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    WebAudioOutput::StartOnFirstGesture();
}

WebCanvasPlatform::~WebCanvasPlatform() {
    // The callbacks stay registered with the page; clearing this pointer is what makes them ignore
    // later events.
    active = nullptr;
    engine::FontMetrics::Install(nullptr);
}

void WebCanvasPlatform::Queue(const PageEvent& event) {
    std::lock_guard lock(mutex_);
    queued_.push_back(event);
}

void WebCanvasPlatform::PollInput() {
    // The page's size picks the layout (a wide page gets the landscape one) before this frame's input.
    lexigrid_fit_canvas();
    int w = 1, h = 1;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    engine::Canvas::ReportScreenSize({static_cast<float>(w), static_cast<float>(h)});
    std::vector<PageEvent> events;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and delivered without it, so a handler that leads to Queue
        // does not block on the same mutex. Events that arrive during delivery wait for the next
        // poll.
        events.swap(queued_);
    }
    for (const PageEvent& e : events) {
        engine::FrameDemand::RequestFrame();
        Deliver(e);
    }
}

// Passes one event on to the engine, with its position turned from canvas pixels into the units of
// the engine's canvas. Key and visibility events carry no position, and their branches do not use
// `p`.
void WebCanvasPlatform::Deliver(const PageEvent& e) {
    auto& events = engine::EventSystem::current();
    const engine::Vector2 p = renderer_.viewport().PixelToCanvas(e.x, e.y);
    switch (e.kind) {
        case PageEvent::Kind::Down:
            events.PointerDown(e.pointerId, p);
            break;
        case PageEvent::Kind::Move:
            events.PointerMove(e.pointerId, p);
            break;
        case PageEvent::Kind::Up:
            events.PointerUp(e.pointerId, p);
            break;
        case PageEvent::Kind::Hidden:
            hidden_ = true;
            engine::Application::SetPaused(true);  // the game saves
            PageStorage::RequestFlush();
            break;
        case PageEvent::Kind::Shown:
            hidden_ = false;
            // Makes the next Present copy the whole picture, without relying on what the page kept
            // of the canvas while hidden.
            fresh_ = true;
            engine::Application::SetPaused(false);
            break;
        case PageEvent::Kind::Key:
            if (e.key == kUp) engine::Input::ReportKeyDown(engine::KeyCode::UpArrow);
            else if (e.key == kDown) engine::Input::ReportKeyDown(engine::KeyCode::DownArrow);
            else if (e.key == kLeft) engine::Input::ReportKeyDown(engine::KeyCode::LeftArrow);
            else if (e.key == kRight) engine::Input::ReportKeyDown(engine::KeyCode::RightArrow);
            else if (e.key == kEscape) {
                // Escape counts twice, as a key and as the back key; Return likewise is a key and
                // also submits through the event system.
                engine::Input::ReportKeyDown(engine::KeyCode::Escape);
                engine::Input::ReportBackKey();
            } else if (e.key == kReturn) {
                engine::Input::ReportKeyDown(engine::KeyCode::Return);
                events.Submit();
            } else if (e.key == kSpace) engine::Input::ReportKeyDown(engine::KeyCode::Space);
            else if (e.key == kF12) engine::Input::ReportKeyDown(engine::KeyCode::F12);
            break;
    }
}

void WebCanvasPlatform::Render() {
    // Fitted again because the page may have changed size since the input was polled; picture and
    // element must agree for the copy in Present.
    lexigrid_fit_canvas();
    int w = 1, h = 1;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    if (w != canvasWidth_ || h != canvasHeight_) fresh_ = true;  // a resized canvas is cleared by the page
    canvasWidth_ = w;
    canvasHeight_ = h;
    renderer_.RenderFrame(w, h, engine::Canvas::referenceResolution(), engine::Canvas::backgroundColor(),
                          engine::Color::FromBytes(24, 24, 28),
                          [](engine::IRenderer& out) { engine::Canvas::RenderAll(out); });
    // With no repainted box the picture is the same as in the frame before.
    pictureChanged_ = !renderer_.repaintedBoxes().empty();
}

// Converts the pixels of a box to the byte order ImageData wants: 0x00336699 becomes the bytes 33
// 66 99 FF in hexadecimal. The stride counts pixels, not bytes. x1 and y1 lie outside the box, so
// x0 = 2 and x1 = 5 give three columns. Alpha is always written as opaque.
void WebCanvasPlatform::ToCanvasBytes(const uint32_t* pixels, int stride, const PixelBox& box,
                                      std::vector<uint8_t>& out) {
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    out.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* o = out.data();
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride + box.x0;
        for (int x = 0; x < w; ++x, o += 4) {
            const uint32_t p = row[x];
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
            o[3] = 255;
        }
    }
}

void WebCanvasPlatform::Present() {
    // Nothing has been rendered yet, so `fresh_` stays set for the first real picture.
    if (renderer_.pixels().empty()) return;
    const double start = emscripten_get_now();
    const int stride = renderer_.width();
    auto copy = [&](const PixelBox& box) {
        // An empty box has to be skipped, since the page throws when asked for an ImageData of
        // zero width or height.
        if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
        // One buffer serves all boxes; the page has copied the bytes by the time
        // lexigrid_put_pixels returns, so the next box may overwrite them.
        ToCanvasBytes(renderer_.pixels().data(), stride, box, bytes_);
        lexigrid_put_pixels(bytes_.data(), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    };
    // After a resize the canvas is blank, and the repainted boxes alone would leave the rest of it
    // empty. The flag is cleared only here, after the copy, so it survives frames that are
    // rendered but not presented.
    if (fresh_) {
        copy(PixelBox{0, 0, renderer_.width(), renderer_.height()});
        fresh_ = false;
    } else {
        for (const PixelBox& box : renderer_.repaintedBoxes()) copy(box);
    }
    lastCopyMs_ = emscripten_get_now() - start;
}

}  // namespace platform
