#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectRef.h"

namespace StandardModule {

// One clip the audio manager can play by name, with its settings; `source` is the player made for it when
// the manager starts.
struct AudioFile {
    std::string audioName;
    std::shared_ptr<const engine::AudioClip> audioClip;
    float volume = 1;
    engine::ObjectRef<engine::AudioSource> source;
    bool isLooping = false;
    bool playOnCreate = false;
};

// The preset effects of controls and gameplay.
enum AudioTypeEnum { Drag = 0, Correct = 1, Wrong = 2, Win = 3, Click = 4, Close = 5, Next = 6 };

}  // namespace StandardModule
