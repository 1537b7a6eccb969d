#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// A sound player on an object: one clip played, paused, resumed or looped, plus one-shots on top that
// follow the player's volume and pitch. Stops when its object is destroyed.
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool l);
    bool playOnAwake = false;

    // From the start (restarts a playing clip).
    void Play();
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // The clip is playing (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    double time() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioMixer::VoiceId id;
        float scale;
    };
    void Prune();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, paused_ = false;
    AudioMixer::VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
