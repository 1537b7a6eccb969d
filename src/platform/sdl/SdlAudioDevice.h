#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The sound card, fed by the engine's mixer from SDL's audio thread. Only the drivers this session can
// reach are tried (a sound server's socket, a playback card), since SDL on its own tries every driver
// and ALSA prints each failure to the terminal. When none opens (no sound card, or headless runs) SDL's
// dummy driver is chosen explicitly, so audio stays silent but voices still advance in real time.
class SdlAudioDevice {
public:
    // useDummy: skip the real drivers.
    explicit SdlAudioDevice(bool useDummy = false);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool isOpen() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }

    // The drivers worth trying, best first: $SDL_AUDIODRIVER when set, else the sound servers whose
    // sockets exist and ALSA when there is a playback card.
    static std::vector<std::string> ReachableDrivers();

private:
    bool OpenWith(const char* driver);
    uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace platform
