/*
 * Feeds the engine's mixer into Web Audio. The first gesture creates the audio context and passes
 * its sample rate to the mixer, before a script processor node begins to ask for blocks. Each
 * block is mixed into one shared interleaved buffer, which the page then splits into its left and
 * right channels.
 */
#include "platform/web/WebAudioOutput.h"

#include <emscripten.h>

#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

std::vector<float> block;  // interleaved stereo, filled by the mixer for the page

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void lexigrid_audio_rate(int rate) { engine::AudioMixer::Instance().SetOutputRate(rate); }

// Mixes `frames` stereo frames and returns where they are.
EMSCRIPTEN_KEEPALIVE float* lexigrid_audio_mix(int frames) {
    // Starts from silence. The returned pointer is good only until the next call, which may move
    // the buffer.
    block.assign(static_cast<size_t>(frames) * 2, 0.0f);
    engine::AudioMixer::Instance().Mix(block.data(), frames);
    return block.data();
}
}

namespace platform {

namespace {

// clang-format off
EM_JS(void, lexigrid_audio_on_gesture, (), {
    if (Module.lexigridAudioArmed) return;
    Module.lexigridAudioArmed = true;
    const kFrames = 2048;
    const start = function() {
        // Whichever gesture comes first removes all three listeners, so only one context is made.
        // The capture flag must equal the one used when adding, or the removal has no effect.
        ["pointerdown", "keydown", "touchstart"].forEach(function(type) { removeEventListener(type, start, true); });
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        const context = new Context();
        _lexigrid_audio_rate(context.sampleRate);
        const node = context.createScriptProcessor(kFrames, 0, 2);
        node.onaudioprocess = function(event) {
            const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
            // Turns a byte address into an index of 4-byte floats: address 4096 is index 1024,
            // where frame 3 has its samples at 1030 and 1031.
            const at = _lexigrid_audio_mix(left.length) >> 2;
            // Fetched after the mixing, since memory that grows meanwhile replaces the heap views.
            const samples = HEAPF32;
            for (let i = 0; i < left.length; ++i) {
                left[i] = samples[at + 2 * i];
                right[i] = samples[at + 2 * i + 1];
            }
        };
        node.connect(context.destination);
        Module.lexigridAudio = context;
    };
    ["pointerdown", "keydown", "touchstart"].forEach(function(type) { addEventListener(type, start, true); });
});
// clang-format on

}  // namespace

void WebAudioOutput::StartOnFirstGesture() { lexigrid_audio_on_gesture(); }

}  // namespace platform
