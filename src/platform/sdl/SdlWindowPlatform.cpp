#include "platform/sdl/SdlWindowPlatform.h"

#include <SDL.h>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"

namespace platform {

SdlWindowPlatform::SdlWindowPlatform() : renderer_(fonts_) { engine::FontMetrics::Install(&fonts_); }

SdlWindowPlatform::~SdlWindowPlatform() {
    engine::FontMetrics::Install(nullptr);
    audio_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowPlatform::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Debug::LogError(std::string("[SdlWindowPlatform] No display: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::Debug::LogError(std::string("[SdlWindowPlatform] Could not open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // No vertical sync: the frame loop paces frames itself, and waiting for both could halve the rate.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        engine::Debug::LogError(std::string("[SdlWindowPlatform] No renderer: ") + SDL_GetError());
        return false;
    }
    if (options.audio) audio_ = std::make_unique<SdlAudioDevice>();
    return true;
}

engine::Vector2 SdlWindowPlatform::ToCanvas(float windowX, float windowY) const {
    // Window coordinates to drawable pixels (they differ on high-density screens), then to the canvas.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    return renderer_.viewport().PixelToCanvas(windowX * pw / std::max(ww, 1), windowY * ph / std::max(wh, 1));
}

void SdlWindowPlatform::PollInput() {
    if (!window_) return;
    auto& events = engine::EventSystem::current();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            // A minimised window is the desktop's "in the background": the game saves and stops its clocks.
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Application::SetPaused(true);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED && engine::Application::isPaused())
                    engine::Application::SetPaused(false);
                break;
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
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                engine::Vector2 p = ToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
                int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);  // never the mouse's id
                if (e.type == SDL_FINGERDOWN) events.PointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION) events.PointerMove(id, p);
                else events.PointerUp(id, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) engine::Input::ReportBackKey();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) events.Submit();
                break;
            default:
                break;
        }
    }
}

void SdlWindowPlatform::Render() {
    if (!sdlRenderer_) return;
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    renderer_.RenderFrame(w, h, engine::Canvas::kReferenceResolution, engine::Canvas::backgroundColor(),
                          engine::Color::FromBytes(24, 24, 28),
                          [](engine::IRenderer& out) { engine::Canvas::RenderAll(out); });
}

void SdlWindowPlatform::Present() {
    if (!sdlRenderer_ || renderer_.pixels().empty()) return;
    bool fresh = false;
    if (!texture_ || textureWidth_ != renderer_.width() || textureHeight_ != renderer_.height()) {
        fresh = true;
        if (texture_) SDL_DestroyTexture(texture_);
        textureWidth_ = renderer_.width();
        textureHeight_ = renderer_.height();
        texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, textureWidth_,
                                     textureHeight_);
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
            const SDL_Rect area{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            SDL_UpdateTexture(texture_, &area,
                              renderer_.pixels().data() + static_cast<size_t>(b.y0) * textureWidth_ + b.x0,
                              textureWidth_ * 4);
        }
    }
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
}

}  // namespace platform
