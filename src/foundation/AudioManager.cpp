/*
 * Turns named clip entries into players and drives them for the rest of the program.
 * LoadDefaultAudioFiles fills three lists from JSON, and Awake copies them into one joined array
 * and gives each copy its own player, so the lists must be filled before Awake. The static
 * operations fetch the current manager, look the name up with Find and act on that entry's player.
 * Timed changes take two paths: Update ends a lowering once its time has come, while the fades run
 * as coroutines, each kind guarded by a flag.
 */
#include "foundation/AudioManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"

namespace StandardModule {

using engine::Debug;

// The event is built on the first call and belongs to no manager, so listeners can subscribe
// before one wakes.
engine::Event<>& AudioManager::OnAudioSettingsChanged() {
    static engine::Event<> event;
    return event;
}

// Gives null when no manager exists, which lets the static operations return early or fall back to
// the stored settings.
AudioManager* AudioManager::Current() { return Exists() ? Instance() : nullptr; }

std::map<std::string, std::shared_ptr<const engine::AudioClip>> AudioManager::LoadGameEffects() {
    auto doc = engine::JsonFile::ReadObject(engine::Application::assetsPath() / "data" / "sound_effects.json",
                                            "AudioManager", "; the game's effects stay silent");
    // Without the document the map is empty, so each "synth:" entry then logs a warning and is
    // kept without a clip.
    return doc ? engine::SoundSynth::RenderAll(*doc)
               : std::map<std::string, std::shared_ptr<const engine::AudioClip>>{};
}

// Appends to the lists without clearing them, so a second call would double the entries.
void AudioManager::LoadDefaultAudioFiles() {
    auto path = engine::Application::assetsPath() / "data" / "audio_manager.json";
    auto read = engine::JsonFile::ReadObject(path, "AudioManager");
    if (!read) return;
    const nlohmann::json& doc = *read;
    auto effects = LoadGameEffects();
    auto load = [&](const char* list, std::vector<AudioFile>& into) {
        if (!doc.contains(list) || !doc[list].is_array()) return;
        for (const auto& e : doc[list]) {
            if (!e.is_object() || !e.contains("audioName") || !e["audioName"].is_string()) {
                Debug::LogWarning(std::string("[AudioManager] Skipping a malformed entry of ") + list);
                continue;
            }
            // A key that is absent takes its default, but one of the wrong type, such as a string
            // for "volume", throws. Catching inside the loop loses that one entry and keeps the
            // rest of the list.
            try {
                AudioFile f;
                f.audioName = e["audioName"].get<std::string>();
                f.volume = std::clamp(e.value("volume", 1.0f), 0.0f, 1.0f);
                f.isLooping = e.value("isLooping", false);
                f.playOnCreate = e.value("playOnCreate", false);
                std::string clip = e.value("clip", "");
                // Searching backwards from position 0 can only match at the start, so this is a
                // prefix test. "synth:Pop" looks up "Pop", what follows the six characters of the
                // prefix.
                if (clip.rfind("synth:", 0) == 0) {
                    auto it = effects.find(clip.substr(6));
                    if (it != effects.end()) f.audioClip = it->second;
                    else Debug::LogWarning("[AudioManager] No synthesised effect " + clip.substr(6));
                } else if (clip.rfind("resource:", 0) == 0) {
                    std::string relative = clip.substr(9);
                    // Resource names stay inside the resource folder.
                    if (relative.find("..") == std::string::npos && !relative.empty() && relative.front() != '/') {
                        auto file = engine::Application::assetsPath() / "resources" / relative;
                        std::error_code ec;
                        // With an error code the check does not throw, and a file that cannot be
                        // examined counts as absent.
                        if (std::filesystem::exists(file, ec)) f.audioClip = engine::AudioClip::LoadWav(file);
                        else
                            Debug::Log("[AudioManager] No " + relative + " among the resources; " + f.audioName +
                                       " stays silent");
                    }
                }
                // The entry is kept even when no clip was found, so Find still knows its name and
                // does not log an error for it.
                into.push_back(std::move(f));
            } catch (const nlohmann::json::exception& ex) {
                Debug::LogWarning(std::string("[AudioManager] Skipping a malformed entry of ") + list + ": " +
                                  ex.what());
            }
        }
    };
    load("menuAudioFiles", menuAudioFiles);
    load("menuMusic", menuMusic);
    load("inGameAudioFiles", inGameAudioFiles);
}

void AudioManager::Awake() {
    // A second manager removes its whole object and returns before it can add players or touch the
    // settings.
    if (Exists() && Instance() != this) {
        engine::Destroy(gameObject());
        return;
    }
    SetInstance();
    engine::DontDestroyOnLoad(gameObject());  // only a root object can move: the engine says so otherwise
    // A repeated Awake on the same manager must not add a second set of players.
    if (started_) return;
    started_ = true;
    joinedAudioArray.clear();
    // The entries are copied, so later changes to the three lists have no effect on what plays.
    // The array is complete before players are attached, and Find hands out pointers into it, so
    // adding or removing entries later would invalidate them.
    for (auto* list : {&menuAudioFiles, &menuMusic, &inGameAudioFiles})
        joinedAudioArray.insert(joinedAudioArray.end(), list->begin(), list->end());
    for (AudioFile& f : joinedAudioArray) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetClip(f.audioClip);
        source->SetVolume(f.volume);
        source->SetLoop(f.isLooping);
        f.source = source;
        if (f.playOnCreate) source->Play();
    }
    // The store holds a number, not a flag: anything below 1 counts as muted, and a setting never
    // written reads as 1, unmuted.
    muteSFX = engine::PlayerPrefs::GetFloat(KEY_SFX_VOLUME, 1) < 1;
    muteMusic = engine::PlayerPrefs::GetFloat(KEY_MUSIC_VOLUME, 1) < 1;
}

AudioFile* AudioManager::Find(const std::string& name) {
    for (AudioFile& f : joinedAudioArray)
        if (f.audioName == name) return &f;
    Debug::LogError("Sound name" + name + "not found!");
    return nullptr;
}

void AudioManager::PlayPresetSFX(AudioTypeEnum audioType, float pitch) {
    const char* name;
    switch (audioType) {
        case Drag:
            name = DRAGSOUND;
            break;
        case Correct:
            name = CORRECTSOUND;
            break;
        case Wrong:
            name = WRONGSOUND;
            break;
        case Win:
            name = WINSOUND;
            break;
        case Close:
            name = CLOSESOUND;
            break;
        case Next:
            name = NEXTSOUND;
            break;
        // Covers Click as well as values outside the enum, so the name is set on every path.
        default:
            name = CLICKSOUND;
            break;
    }
    PlaySFX(name, pitch);
}

// The mute test comes before the lookup, so an unknown name is not reported while effects are
// muted. The pitch is set on the entry's one player and stays there until the next call changes
// it.
void AudioManager::PlaySFX(const std::string& name, float pitch) {
    AudioManager* m = Current();
    if (!m || m->muteSFX) return;
    AudioFile* f = m->Find(name);
    if (!f || !f->source) return;
    f->source->SetPitch(pitch);
    f->source->PlayOneShot(f->audioClip);
}

void AudioManager::PlayMusic(const std::string& name) {
    AudioManager* m = Current();
    if (!m || m->muteMusic) return;
    AudioFile* f = m->Find(name);
    // Music that is already playing carries on instead of starting over, so repeated calls are
    // harmless.
    if (f && f->source && !f->source->isPlaying()) f->source->Play();
}

// Stopping and pausing ignore the mute setting, so music can still be silenced after muting; only
// starting and resuming are blocked.
void AudioManager::StopMusic(const std::string& name) {
    AudioManager* m = Current();
    if (!m) return;
    if (AudioFile* f = m->Find(name); f && f->source) f->source->Stop();
}

void AudioManager::PauseMusic(const std::string& name) {
    AudioManager* m = Current();
    if (!m) return;
    if (AudioFile* f = m->Find(name); f && f->source) f->source->Pause();
}

void AudioManager::UnPauseMusic(const std::string& name) {
    AudioManager* m = Current();
    if (!m || m->muteMusic) return;
    if (AudioFile* f = m->Find(name); f && f->source) f->source->UnPause();
}

// Only one lowering runs at a time: a call made during it is ignored and does not extend the
// timer. An entry with volume 0.9 whose player is also at 0.9 drops to 0.3, and Update sets it
// back to 0.9 when the duration has passed.
void AudioManager::LowerVolume(const std::string& name, float duration) {
    AudioManager* m = Current();
    if (!m || m->isLowered) return;
    AudioFile* f = m->Find(name);
    if (!f || !f->source) return;
    m->tmpName = name;
    m->tmpVol = f->volume;
    m->timeToReset = engine::Time::time() + duration;
    m->timerIsSet = true;
    f->source->SetVolume(f->source->volume() / 3);
    m->isLowered = true;
}

void AudioManager::Update() {
    if (timerIsSet && engine::Time::time() >= timeToReset) {
        // The entry is searched by name again because only the name was stored. Both flags are
        // cleared even if its player is gone, otherwise no later lowering could start.
        for (AudioFile& f : joinedAudioArray)
            if (f.audioName == tmpName) {
                if (f.source) f.source->SetVolume(tmpVol);
                break;
            }
        isLowered = false;
        timerIsSet = false;
    }
    // The deadline is in game time, while the frame request takes unscaled seconds, hence the
    // conversion through nanoseconds. It is repeated each frame while the timer runs.
    if (timerIsSet)  // an idle frame loop wakes for the volume's return
        engine::FrameDemand::RequestFrameAt(
            engine::Time::UnscaledNanosecondsAtGameTime(engine::Time::ToNanoseconds(timeToReset)) / 1e9);
}

void AudioManager::FadeOut(const std::string& name, float duration) {
    AudioManager* m = Current();
    if (!m || m->muteMusic) return;
    m->StartRoutine(m->FadeOutRoutine(name, duration));
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine AudioManager::FadeOutRoutine(std::string name, float duration) {
    AudioFile* f = Find(name);
    if (!f || !f->source) co_return;
    // While one fade-out is under way, a second request stops its own music at once and leaves the
    // first fade running.
    if (fadeOut) {
        Debug::LogError("Could not handle two fade outs at once : " + name + " , " + fadeOutUsedString +
                        "! Stopped the music " + name);
        StopMusic(name);
        co_return;
    }
    fadeOut = true;
    engine::ObjectRef<engine::AudioSource> source = f->source;
    float startVolume = source->volume();
    fadeOutUsedString = name;
    // The volume falls in a straight line: from 0.8 over 2 seconds, a frame of 0.5 seconds takes
    // off 0.2, so four such frames reach 0. The reference is tested again after each wait because
    // the player may be destroyed meanwhile.
    while (source && source->volume() > 0) {
        // A zero duration fades at once instead of dividing by zero.
        float step =
            duration > 0 ? startVolume * static_cast<float>(engine::Time::deltaTime()) / duration : startVolume;
        source->SetVolume(source->volume() - step);
        if (source->volume() > 0) co_await engine::NextFrame{};
    }
    if (source) source->Stop();
    // The flag stays set for another full duration after the music stops, so a 2-second fade keeps
    // others out for about 4 seconds.
    co_await engine::WaitForSeconds{std::max(0.0f, duration)};
    fadeOut = false;
}

void AudioManager::FadeIn(const std::string& name, float targetVolume, float duration) {
    AudioManager* m = Current();
    if (!m || m->muteMusic) return;
    m->StartRoutine(m->FadeInRoutine(name, targetVolume, duration));
}

engine::Routine AudioManager::FadeInRoutine(std::string name, float targetVolume, float duration) {
    AudioFile* f = Find(name);
    if (!f || !f->source) co_return;
    // Unlike a second fade-out, a second fade-in stops the music that was fading in and plays the
    // new one without a fade.
    if (fadeIn) {
        Debug::LogError("Could not handle two fade ins at once: " + name + " , " + fadeInUsedString +
                        "! Played the music " + name);
        StopMusic(fadeInUsedString);
        PlayMusic(name);
        co_return;
    }
    fadeIn = true;
    fadeInUsedString = name;
    engine::ObjectRef<engine::AudioSource> source = f->source;
    source->SetVolume(0);
    source->Play();
    // A player's volume stops at 1: a higher target would never be reached and the fade never end.
    targetVolume = std::clamp(targetVolume, 0.0f, 1.0f);
    while (source && source->volume() < targetVolume) {
        // The step is a share of the full range, not of the target: with a duration of 2 seconds,
        // a target of 0.5 is reached after about 1 second.
        float step = duration > 0 ? static_cast<float>(engine::Time::deltaTime()) / duration : 1.0f;
        source->SetVolume(source->volume() + step);
        if (source->volume() < targetVolume) co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{std::max(0.0f, duration)};
    fadeIn = false;
}

// Works without a manager, as the store is written first. The event comes last so that listeners
// read the new values from both the store and the manager. Music already playing is not stopped
// here.
void AudioManager::ChangeAudioSettings(bool sfxMuted, bool musicMuted) {
    engine::PlayerPrefs::SetFloat(KEY_SFX_VOLUME, sfxMuted ? 0.0f : 1.0f);
    engine::PlayerPrefs::SetFloat(KEY_MUSIC_VOLUME, musicMuted ? 0.0f : 1.0f);
    if (AudioManager* m = Current()) {
        m->muteSFX = sfxMuted;
        m->muteMusic = musicMuted;
    }
    OnAudioSettingsChanged().Invoke();
}

float AudioManager::SFXVolume() { return engine::PlayerPrefs::GetFloat(KEY_SFX_VOLUME, 1); }
void AudioManager::SetSFXVolume(float volume) { engine::PlayerPrefs::SetFloat(KEY_SFX_VOLUME, volume); }
float AudioManager::MusicVolume() { return engine::PlayerPrefs::GetFloat(KEY_MUSIC_VOLUME, 1); }
void AudioManager::SetMusicVolume(float volume) { engine::PlayerPrefs::SetFloat(KEY_MUSIC_VOLUME, volume); }
// A live manager's flag takes precedence; without one the answer comes from the store, by the same
// below-1 rule as in Awake.
bool AudioManager::MuteSFX() {
    AudioManager* m = Current();
    return m ? m->muteSFX : SFXVolume() < 1;
}
bool AudioManager::MuteMusic() {
    AudioManager* m = Current();
    return m ? m->muteMusic : MusicVolume() < 1;
}

}  // namespace StandardModule
