#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"

namespace platform {
namespace {

void Callback(void*, Uint8* stream, int bytes) {
    engine::AudioMixer::Instance().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(bool useDummy) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 && !useDummy) {
        engine::Debug::LogWarning(std::string("[SdlAudioDevice] No audio: ") + SDL_GetError());
    }
    if (!useDummy && OpenWith(nullptr)) return;
    if (!OpenWith("dummy"))
        engine::Debug::LogWarning(std::string("[SdlAudioDevice] No audio device: ") + SDL_GetError());
}

bool SdlAudioDevice::OpenWith(const char* driver) {
    if (driver) {
        SDL_AudioQuit();
        if (SDL_AudioInit(driver) != 0) return false;
    } else if (!SDL_GetCurrentAudioDriver()) {
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    engine::AudioMixer::Instance().SetOutputRate(have.freq);
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    SDL_PauseAudioDevice(device_, 0);
    engine::Debug::Log("[SdlAudioDevice] Audio on the " + driver_ + " driver at " + std::to_string(have.freq) + " Hz");
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
