/*
 * Runs the game in a desktop window through SDL: window events become canvas input, and the
 * software renderer's pixels are copied into a texture that is drawn over the whole window. Open
 * comes first; before it PollInput, Render and Present return early. Within a frame PollInput
 * feeds the event system, Render repaints and notes whether anything changed, and Present uploads
 * the repainted boxes and shows them only when there is a reason to. WaitForEvents marks the poll
 * that follows it, so that the time from an input to its picture can be measured across the three.
 */
#include "platform/sdl/SdlWindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/LoopWake.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"

namespace platform {

namespace {

// Smallest client area, in the same 9:16 shape as the default 540 x 960.
constexpr int kMinWidth = 180, kMinHeight = 320;

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL's priorities rise with severity, so critical messages also take the error branch, while
// info, debug and verbose ones become plain log lines.
void ToLog(void*, int, SDL_LogPriority priority, const char* message) {
    const std::string line = std::string("[SDL] ") + message;
    if (priority >= SDL_LOG_PRIORITY_ERROR) engine::Debug::LogError(line);
    else if (priority >= SDL_LOG_PRIORITY_WARN) engine::Debug::LogWarning(line);
    else engine::Debug::Log(line);
}

}  // namespace

// Every line, SDL's own messages included, goes to the log file in the data folder; what of it the
// terminal shows is the command's choice.
void SdlWindowPlatform::StartQuietly() {
    // A log file that is already open is kept.
    if (engine::Debug::logFile().empty()) engine::Application::OpenLogFile();
    SDL_LogSetOutputFunction(ToLog, nullptr);
}

// Left to itself SDL falls through to console and off-screen drivers when there is no desktop, and
// the program then runs on with no window at all. Only the desktop drivers whose display is named
// are tried, unless a video driver was chosen by hand (SDL_VIDEODRIVER).
bool SdlWindowPlatform::ChooseDesktopDriver(std::string& display) {
    // SDL_GetHint also looks at the environment variable, so a driver chosen there or in code is
    // found here. The hint is then left alone, and `display` only serves Open's error text.
    if (const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER); chosen && *chosen) {
        display = std::string("the ") + chosen + " video driver";
        return true;
    }
    std::string drivers;
    if (Named("DISPLAY")) {
        drivers = "x11";
        display = std::string("DISPLAY=") + std::getenv("DISPLAY");
    }
    // With both variables set the hint becomes "x11,wayland", which SDL tries from left to right.
    if (Named("WAYLAND_DISPLAY")) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
        display += (display.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    }
    // Here `display` carries the reason for the failure instead of a display's name.
    if (drivers.empty()) {
        display = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Has to be set before Open starts the video subsystem, since SDL picks its driver then.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

// fonts_ is declared before renderer_, so it is already built when the renderer takes it. The
// metrics installed here point at a member, so the destructor must take them back before that
// member goes.
SdlWindowPlatform::SdlWindowPlatform() : renderer_(fonts_) { engine::FontMetrics::Install(&fonts_); }

SdlWindowPlatform::~SdlWindowPlatform() {
    // Cleared first, so that a wake raised during the teardown is not pushed to SDL any more.
    engine::LoopWake::SetForwarder({});
    LogAnswerTimes();
    engine::FontMetrics::Install(nullptr);
    // Closed by hand, because as a member it would otherwise outlive the window and the video
    // shutdown below.
    audio_.reset();
    // Reverse order of creation: the texture belongs to the renderer, and the renderer to the
    // window.
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Inside the usable area of the display (the desktop's panels left free); the frame is known once the
// window is there, so the place is checked again then.
WindowBox SdlWindowPlatform::Place(const Options& options, int display) const {
    const WindowBox wanted{0, 0, options.width, options.height};
    SDL_Rect usable{};
    // The whole display stands in when its usable area is not known. When neither can be had, the
    // box is returned without any fitting.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0)
        return options.remembered.value_or(wanted);
    WindowPlacement::Frame frame;
    // The result needs no check: SDL sets the sizes to 0 when it cannot tell them, and the fit
    // then goes on as if there were no frame.
    if (window_) SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return WindowPlacement::Fit(options.width, options.height, options.remembered,
                                {usable.x, usable.y, usable.w, usable.h}, frame, kMinWidth, kMinHeight);
}

void SdlWindowPlatform::TellPlace() const {
    // The callback is optional, and calling an empty std::function would throw.
    if (!placed_ || !window_) return;
    WindowBox box;
    SDL_GetWindowPosition(window_, &box.x, &box.y);
    SDL_GetWindowSize(window_, &box.width, &box.height);
    placed_(box);
}

// A step that fails reports it and returns at once. What was made up to then stays in the members
// for the destructor, which tests each handle before releasing it.
bool SdlWindowPlatform::Open(const Options& options) {
    std::string display;
    if (!ChooseDesktopDriver(display)) {
        engine::Debug::Tell(engine::LogType::Error, "[SdlWindowPlatform] No display could be opened: " + display +
                                                        "; " + options.noDisplayHint);
        return false;
    }
    // Ahead of the SDL start, so that what the drivers say while starting already goes to the log.
    StartQuietly();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Debug::Tell(engine::LogType::Error, "[SdlWindowPlatform] No display could be opened on " + display +
                                                        " (" + SDL_GetError() + "); " + options.noDisplayHint);
        return false;
    }
    videoStarted_ = true;
    // Display 0 is a first guess; which display the window landed on can only be asked once it
    // exists.
    const WindowBox box = Place(options, 0);
    window_ = SDL_CreateWindow(options.title.c_str(), box.x, box.y, box.width, box.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::Debug::Tell(engine::LogType::Error,
                            std::string("[SdlWindowPlatform] Could not open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    // The display index is negative on failure, hence the max. Example: on a usable area of 1920 x
    // 1040, a 540 x 960 window is first centred at y = 40; with a title bar of 30 pixels the room
    // is 1010 high, so it moves to y = 30 + 25 = 55.
    if (const WindowBox framed = Place(options, std::max(0, SDL_GetWindowDisplayIndex(window_))); framed != box) {
        SDL_SetWindowSize(window_, framed.width, framed.height);
        SDL_SetWindowPosition(window_, framed.x, framed.y);
    }
    placed_ = options.placed;
    // No vertical sync: the frame loop paces frames itself, and waiting for both could halve the rate.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    // The software renderer is the fallback for machines where no accelerated one can be made.
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        engine::Debug::LogError(std::string("[SdlWindowPlatform] No renderer: ") + SDL_GetError());
        return false;
    }
    if (options.audio) audio_ = std::make_unique<SdlAudioDevice>();
    // SDL returns -1 as unsigned when no event types are left. No forwarder is set then, and an
    // idle wait ends by a real event or its timeout.
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != static_cast<uint32_t>(-1))
        engine::LoopWake::SetForwarder([type = wakeEvent_] {
            // The type is captured by value, so a raise from another thread reads no member of
            // this object.
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);  // thread-safe; ends SDL_WaitEventTimeout
        });
    return true;
}

// Sorts in place, so the order of arrival is lost. With an even count the upper of the two middle
// values is the median: 10, 20, 30, 40 gives 30.
void SdlWindowPlatform::LogAnswerTimes() {
    if (answerTimes_.empty()) return;
    std::sort(answerTimes_.begin(), answerTimes_.end());
    engine::Debug::Log("[SdlWindowPlatform] Input after an idle wait answered in " +
                       std::to_string(answerTimes_[answerTimes_.size() / 2]) + " ms (median), " +
                       std::to_string(answerTimes_.back()) + " ms at worst, over " +
                       std::to_string(answerTimes_.size()) + " inputs.");
}

bool SdlWindowPlatform::WaitForEvents(double seconds) {
    waited_ = true;
    // Rounded up, so that 0.0004 s waits 1 ms; rounded down it would be 0, which returns at once
    // and makes the loop spin. Negative times become 0.
    const int ms = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000));
    // With a null event SDL leaves what arrived in the queue, so PollInput still gets it. False
    // means the time ran out.
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

// A window that is merely covered or without focus still counts as showing.
bool SdlWindowPlatform::IsShowing() const {
    return window_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

engine::Vector2 SdlWindowPlatform::ToCanvas(float windowX, float windowY) const {
    // Window coordinates to drawable pixels (they differ on high-density screens), then to the canvas.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    // Example: in a 540 wide window with 1080 output pixels, x = 270 becomes pixel 540. The max
    // calls below guard against dividing by a size of 0.
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    // The window's present shape and canvas, not the last picture's: a resize is followed at once.
    return Viewport::Fit(pw, ph, engine::Canvas::referenceResolution())
        .PixelToCanvas(windowX * pw / std::max(ww, 1), windowY * ph / std::max(wh, 1));
}

void SdlWindowPlatform::PollInput() {
    if (!window_) return;
    auto& events = engine::EventSystem::current();
    SDL_Event e;
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    // Reported before the events are handled, ahead of the ToCanvas calls that read the canvas's
    // resolution.
    engine::Canvas::ReportScreenSize({static_cast<float>(pw), static_cast<float>(ph)});
    // Read and cleared in one step, so a wait marks only the poll right after it.
    const bool waited = std::exchange(waited_, false);
    while (SDL_PollEvent(&e)) {
        // A wake has done its work by ending the wait; it is neither input nor a reason for a
        // frame here.
        if (e.type == wakeEvent_) continue;
        engine::FrameDemand::RequestFrame();  // its consequences settle in the next frame
        const bool input = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                           e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION ||
                           e.type == SDL_KEYDOWN;
        // The first input is kept until Present takes it, with 0 meaning none. The timestamp runs
        // on the same clock as SDL_GetTicks, which Present subtracts it from.
        if (input && waited && !answeringInputAt_) answeringInputAt_ = e.common.timestamp;
        // The window may have lost what it showed, so the picture is presented again even if
        // unchanged.
        if (e.type == SDL_WINDOWEVENT) needsPresent_ = true;
        switch (e.type) {
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            // A minimised window is the desktop's "in the background": the game saves and stops its clocks.
            case SDL_WINDOWEVENT:
                // RESTORED also comes when a maximised window returns to its normal size, hence
                // the isPaused test. Losing focus alone does not pause.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Application::SetFocused(false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Application::SetFocused(true);
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Application::SetPaused(true);
                else if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    TellPlace();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED && engine::Application::isPaused())
                    engine::Application::SetPaused(false);
                break;
            // The mobile systems' counterpart of minimising and restoring.
            case SDL_APP_WILLENTERBACKGROUND:
                engine::Application::SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine::Application::SetPaused(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    events.PointerDown(engine::EventSystem::kMousePointer, ToCanvas(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Passed on with or without a button held.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    events.PointerMove(engine::EventSystem::kMousePointer, ToCanvas(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    events.PointerUp(engine::EventSystem::kMousePointer, ToCanvas(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as 0 to 1 across the window, while ToCanvas takes
                // window units: 0.5 in a 540 wide window is 270.
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                engine::Vector2 p = ToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
                // The mask keeps the low 30 bits, so a 64-bit finger id fits an int and is not
                // negative.
                int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);  // never the mouse's id
                if (e.type == SDL_FINGERDOWN) events.PointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION) events.PointerMove(id, p);
                else events.PointerUp(id, p);
                break;
            }
            case SDL_KEYDOWN: {
                SDL_Keycode key = e.key.keysym.sym;
                // Arrows repeat while held (a cursor moves on); the other keys act once per press.
                if (key == SDLK_UP) engine::Input::ReportKeyDown(engine::KeyCode::UpArrow);
                else if (key == SDLK_DOWN) engine::Input::ReportKeyDown(engine::KeyCode::DownArrow);
                else if (key == SDLK_LEFT) engine::Input::ReportKeyDown(engine::KeyCode::LeftArrow);
                else if (key == SDLK_RIGHT) engine::Input::ReportKeyDown(engine::KeyCode::RightArrow);
                if (e.key.repeat) break;
                // The Android back key is reported as Escape too, and keypad Enter as Return, so
                // readers of keys need to know only one of each pair.
                if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                    engine::Input::ReportKeyDown(engine::KeyCode::Escape);
                    engine::Input::ReportBackKey();
                } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    engine::Input::ReportKeyDown(engine::KeyCode::Return);
                    events.Submit();
                } else if (key == SDLK_SPACE) {
                    engine::Input::ReportKeyDown(engine::KeyCode::Space);
                } else if (key == SDLK_F12) {
                    engine::Input::ReportKeyDown(engine::KeyCode::F12);
                }
                break;
            }
            default:
                break;
        }
    }
}

void SdlWindowPlatform::Render() {
    if (!sdlRenderer_) return;
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    renderer_.RenderFrame(w, h, engine::Canvas::referenceResolution(), engine::Canvas::backgroundColor(),
                          engine::Color::FromBytes(24, 24, 28),
                          [](engine::IRenderer& out) { engine::Canvas::RenderAll(out); });
    // Present and PictureChanged read this, so Render has to run before them in a frame.
    pictureChanged_ = !renderer_.repaintedBoxes().empty();
}

void SdlWindowPlatform::Present() {
    // No pixels means that nothing has been rendered yet.
    if (!sdlRenderer_ || renderer_.pixels().empty()) return;
    bool fresh = false;
    // A texture's size is fixed, so a new picture size needs a new texture. Its contents are
    // undefined at first, which is why `fresh` forces a full upload.
    if (!texture_ || textureWidth_ != renderer_.width() || textureHeight_ != renderer_.height()) {
        fresh = true;
        if (texture_) SDL_DestroyTexture(texture_);
        textureWidth_ = renderer_.width();
        textureHeight_ = renderer_.height();
        // RGB888 is 32 bits per pixel, 0x00RRGGBB, as the renderer stores them, so no conversion
        // is needed.
        texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, textureWidth_,
                                     textureHeight_);
        // texture_ stays null here, so the next Present tries again.
        if (!texture_) {
            engine::Debug::LogError(std::string("[SdlWindowPlatform] No texture: ") + SDL_GetError());
            return;
        }
    }
    // Only what the renderer repainted is uploaded; a frame without changes uploads nothing.
    if (fresh) {
        SDL_UpdateTexture(texture_, nullptr, renderer_.pixels().data(), textureWidth_ * 4);
    } else {
        for (const PixelBox& b : renderer_.repaintedBoxes()) {
            // x1 and y1 lie one past the box. Example: in a picture 100 wide, the box from (10,
            // 20) to (30, 25) is 20 x 5, starts at pixel 20 * 100 + 10 = 2010, and its rows are
            // still a full 400 bytes apart.
            const SDL_Rect area{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            SDL_UpdateTexture(texture_, &area,
                              renderer_.pixels().data() + static_cast<size_t>(b.y0) * textureWidth_ + b.x0,
                              textureWidth_ * 4);
        }
    }
    // An unchanged picture is not presented again unless the window needs it (the screen keeps the last one).
    const uint32_t inputAt = std::exchange(answeringInputAt_, 0);
    // The input time is already taken at this point, so an input that changed nothing is not
    // charged to some later picture.
    if (!fresh && !pictureChanged_ && !needsPresent_) return;
    needsPresent_ = false;
    // The back buffer is undefined after a present, so the whole texture is drawn again even if
    // one small box changed.
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
    // How long a game that was waiting for events takes to show its answer to the input that woke it.
    if (inputAt && pictureChanged_ && answerTimes_.size() < kMostAnswerTimes)
        answerTimes_.push_back(SDL_GetTicks() - inputAt);
}

}  // namespace platform
