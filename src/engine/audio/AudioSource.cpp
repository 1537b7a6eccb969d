/*
 * Holds the settings of one player and drives voices in the shared mixer by id: voice_ for the
 * main clip, oneShots_ for sounds laid over it. The volume, pitch and loop setters store the value
 * for later plays and also pass it to live voices. An id may outlast its voice; the mixer ignores
 * such ids, and Prune clears finished one-shots.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Prune() {
    auto& mixer = AudioMixer::Instance();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.IsPlaying(s.id); });
}

void AudioSource::SetVolume(float v) {
    volume_ = v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN counts as silence
    auto& mixer = AudioMixer::Instance();
    mixer.SetVolume(voice_, volume_);
    Prune();
    // Each one-shot keeps its own scale, so volume 0.5 with scale 0.4 plays at 0.2.
    for (const OneShot& s : oneShots_) mixer.SetVolume(s.id, volume_ * s.scale);
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(p, 0.0f, 8.0f);
    auto& mixer = AudioMixer::Instance();
    mixer.SetPitch(voice_, pitch_);
    Prune();
    for (const OneShot& s : oneShots_) mixer.SetPitch(s.id, pitch_);
}

void AudioSource::SetLoop(bool l) {
    loop_ = l;
    AudioMixer::Instance().SetLoop(voice_, l);
}

void AudioSource::Play() {
    auto& mixer = AudioMixer::Instance();
    // Without this the old voice would play on with no id left to stop it.
    mixer.Stop(voice_);
    paused_ = false;
    voice_ = mixer.Play(clip_, volume_, pitch_, loop_);
}

void AudioSource::Stop() {
    auto& mixer = AudioMixer::Instance();
    mixer.Stop(voice_);
    voice_ = 0;
    for (const OneShot& s : oneShots_) mixer.Stop(s.id);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    // Only the main clip pauses; one-shots play on.
    AudioMixer::Instance().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    AudioMixer::Instance().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Prune();
    volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    auto id = AudioMixer::Instance().Play(std::move(clip), volume_ * volumeScale, pitch_, false);
    // An id of 0 means the mixer started nothing, so there is nothing to track.
    if (id) oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const { return voice_ && !paused_ && AudioMixer::Instance().IsPlaying(voice_); }

double AudioSource::time() const { return AudioMixer::Instance().PositionSeconds(voice_); }

}  // namespace engine
