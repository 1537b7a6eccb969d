// WAV files reach the audio manager from resources and content packages: any bytes must give a clip or a
// logged refusal, never a crash, and a clip's samples must stay in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Debug::SetEcho(false);
        return true;
    }();
    (void)quiet;
    auto clip = engine::AudioClip::FromWav("fuzz", std::span<const uint8_t>(data, size));
    if (!clip) return 0;
    for (float s : clip->samples())
        if (!(s >= -1.0f && s <= 1.0f)) std::abort();
    // Mixing it at an odd pitch must stay in range too.
    auto& mixer = engine::AudioMixer::Instance();
    mixer.StopAll();
    mixer.Play(clip, 1, 1.37f, true);
    float out[512];
    mixer.Mix(out, 256);
    for (float v : out)
        if (!(v >= -1.0f && v <= 1.0f)) std::abort();
    mixer.StopAll();
    return 0;
}
