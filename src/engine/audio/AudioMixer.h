#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Mixes the playing voices into interleaved stereo float frames. The audio device calls Mix from its own
// thread; everything else is called from the game thread. A voice resamples its clip by linear
// interpolation, so its pitch is the speed at which it reads the clip.
class AudioMixer {
public:
    using VoiceId = uint64_t;

    static AudioMixer& Instance();

    void SetOutputRate(int frequency);
    int outputRate() const;
    void SetMasterVolume(float volume);
    float masterVolume() const;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop);
    void Stop(VoiceId id);
    void StopAll();
    void SetPaused(VoiceId id, bool paused);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    // A voice plays until stopped or, unless it loops, until its clip ends. A paused voice is still playing.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    double PositionSeconds(VoiceId id) const;
    size_t voiceCount() const;

    // Adds nothing and overwrites `out` (frames * 2 floats) with the mix, clipped to -1..1.
    void Mix(float* out, int frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        float volume = 1, pitch = 1;
        bool loop = false, paused = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    int rate_ = 44100;
    float master_ = 1;
};

}  // namespace engine
