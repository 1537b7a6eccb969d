#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The sound card, fed by the engine's mixer from SDL's audio thread. When no real device can be opened
// (no sound card, or headless runs) SDL's dummy driver is chosen explicitly, so audio stays silent but
// voices still advance in real time.
class SdlAudioDevice {
public:
    // useDummy: skip the real drivers.
    explicit SdlAudioDevice(bool useDummy = false);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool isOpen() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }

private:
    bool OpenWith(const char* driver);
    uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace platform
