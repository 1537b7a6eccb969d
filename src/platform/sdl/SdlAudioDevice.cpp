/*
 * Opens an SDL audio device on the first driver that works and lets SDL's audio thread pull sound
 * from the shared mixer. The constructor walks through ReachableDrivers, calling OpenWith for
 * each, and ends with the dummy driver if none opened. After that the only traffic is Callback,
 * which runs on SDL's thread until the destructor closes the device.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"

namespace platform {
namespace {

void Callback(void*, Uint8* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
    engine::AudioMixer::Instance().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

bool Exists(const std::filesystem::path& path) {
    // With an error code a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool HasPlaybackCard() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        // ALSA names its playback nodes like pcmC0D0p; capture nodes end in c and do not count.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> SdlAudioDevice::ReachableDrivers() {
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen) return {chosen};
    std::vector<std::string> drivers;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path dir = runtime && *runtime ? runtime : "";
    const char* pulseServer = std::getenv("PULSE_SERVER");
    if ((pulseServer && *pulseServer) || (!dir.empty() && Exists(dir / "pulse" / "native")))
        drivers.push_back("pulseaudio");
    if (!dir.empty() && Exists(dir / "pipewire-0")) drivers.push_back("pipewire");
    if (HasPlaybackCard()) drivers.push_back("alsa");
    return drivers;
}

SdlAudioDevice::SdlAudioDevice(bool useDummy) {
    if (!useDummy)
        for (const std::string& driver : ReachableDrivers())
            if (OpenWith(driver.c_str())) return;
    if (!OpenWith("dummy"))
        engine::Debug::LogWarning(std::string("[SdlAudioDevice] No audio device: ") + SDL_GetError());
}

bool SdlAudioDevice::OpenWith(const char* driver) {
    // SDL picks its driver when the subsystem starts, so one left running by an earlier attempt
    // must stop before the new hint can count.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Over SDL_AUDIODRIVER too: that one was tried first, and the fallback must still be reachable.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::Log(std::string("[SdlAudioDevice] The ") + driver + " driver did not start: " + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    // Passing 0 for allowed changes makes SDL convert to the hardware's format, so Callback can
    // rely on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        engine::Debug::Log(std::string("[SdlAudioDevice] No device on the ") + driver + " driver: " + SDL_GetError());
        return false;
    }
    // The device opens paused, so the mixer learns its rate before the first callback can run.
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
