#pragma once

namespace platform {

// The engine's mixer played through Web Audio. Pages may start sound only after a gesture, so the audio context
// is made at the page's first press or key; from then on the page pulls AudioMixer::Mix (stereo floats at the
// context's rate) block by block on the main thread.
struct WebAudioOutput {
    static void StartOnFirstGesture();
};

}  // namespace platform
