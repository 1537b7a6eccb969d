/*
 * Keeps a list of voices, each a clip with its own read position, and sums them into stereo
 * output. Play appends a voice and returns an id; the per-voice setters and queries look that id
 * up again, so one whose voice has ended is simply not found. Mix moves the positions on and
 * removes voices that have run out. One mutex guards all of this state, because Mix runs on
 * another thread.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::SetOutputRate(int frequency) {
    std::lock_guard lock(mutex_);
    rate_ = std::max(frequency, 1000);
}
int AudioMixer::outputRate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}
void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}
float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

// The caller must hold mutex_ already; locking it again here would deadlock. The pointer is good
// only until voices_ changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    // 0 means no voice, since ids start at 1. Refusing empty clips also keeps Mix from wrapping a
    // position by a length of 0.
    if (!clip || clip->frameCount() == 0) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pitch = std::clamp(pitch, 0.0f, 8.0f);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}
void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}
void AudioMixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = paused;
}
void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}
void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->pitch = std::clamp(pitch, 0.0f, 8.0f);
}
void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}
bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}
bool AudioMixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->paused;
}
double AudioMixer::PositionSeconds(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    // Position counts clip frames, so the clip's own rate converts it: frame 22050 at 44100 Hz is
    // 0.5 s, whatever the pitch.
    return v ? v->position / v->clip->frequency() : 0.0;
}
size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.paused) continue;
        const AudioClip& clip = *v.clip;
        const float* s = clip.samples().data();
        const size_t n = clip.frameCount();
        const int ch = clip.channels();
        // Clip frames to advance per output frame. A 22050 Hz clip at pitch 1 into 44100 Hz output
        // moves 0.5; at pitch 2 it moves 1.
        const double step = static_cast<double>(v.pitch) * clip.frequency() / rate_;
        const float gain = v.volume * master_;
        // At pitch 0 the voice is silent but keeps its place and stays in the list.
        if (step <= 0) continue;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= static_cast<double>(n)) {
                if (!v.loop) break;
                // fmod keeps the fractional overshoot (100.25 in a 100-frame clip becomes 0.25)
                // and copes with a step longer than the clip.
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
            size_t i = static_cast<size_t>(v.position);
            float t = static_cast<float>(v.position - static_cast<double>(i));
            // The last frame blends into frame 0 when looping, which hides the seam; otherwise it
            // blends with itself, so nothing past the end is read.
            size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
            float l = s[i * ch] + (s[j * ch] - s[i * ch]) * t;
            float r = ch == 2 ? s[i * 2 + 1] + (s[j * 2 + 1] - s[i * 2 + 1]) * t : l;
            out[2 * f] += l * gain;
            out[2 * f + 1] += r * gain;
            v.position += step;
        }
    }
    // Done after the loop, since erasing inside it would invalidate the iteration. From here on
    // IsPlaying is false for these ids.
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->frameCount()); });
    // Clips the finished sum, not each voice: 0.8 + 0.7 = 1.5 becomes 1.
    for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

}  // namespace engine
