#pragma once
#include <map>
#include <memory>  // before Event.h, which needs it
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/Routine.h"
#include "foundation/AudioFile.h"
#include "foundation/SingletonComponent.h"

namespace StandardModule {

// Plays the game's sound effects and music by name, keeps the two mute settings ("SfxVolume" and
// "MusicVolume" in the settings store, 0 = muted) and runs timed volume changes (lowering, fade-out,
// fade-in). The first manager to wake is the one; later ones destroy their own object. Every operation is
// class-wide and acts on that manager (nothing happens without one).
class AudioManager : public SingletonComponent<AudioManager> {
public:
    static constexpr const char* DRAGSOUND = "DragSound";
    static constexpr const char* CORRECTSOUND = "CorrectSound";
    static constexpr const char* WRONGSOUND = "WrongSound";
    static constexpr const char* WINSOUND = "WinSound";
    static constexpr const char* CLICKSOUND = "ClickSound";
    static constexpr const char* CLOSESOUND = "CloseSound";
    static constexpr const char* NEXTSOUND = "NextSound";
    static constexpr const char* KEY_SFX_VOLUME = "SfxVolume";
    static constexpr const char* KEY_MUSIC_VOLUME = "MusicVolume";

    // Set before the manager wakes (the scene's values).
    std::vector<AudioFile> menuAudioFiles, menuMusic, inGameAudioFiles;
    std::vector<AudioFile> joinedAudioArray;
    bool muteSFX = false, muteMusic = false;
    std::string tmpName;
    float tmpVol = 0;
    double timeToReset = 0;
    bool timerIsSet = false, isLowered = false;
    bool fadeOut = false, fadeIn = false;
    std::string fadeOutUsedString, fadeInUsedString;

    static engine::Event<>& OnAudioSettingsChanged();

    // The game's entries from assets/data/audio_manager.json: synthesised effects, music from a resource
    // when the file is there.
    void LoadDefaultAudioFiles();
    // The game's synthesised effects, from assets/data/sound_effects.json.
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>> LoadGameEffects();

    static void PlayPresetSFX(AudioTypeEnum audioType, float pitch = 1);
    static void PlaySFX(const std::string& name, float pitch = 1);
    static void PlayMusic(const std::string& name);
    static void StopMusic(const std::string& name);
    static void PauseMusic(const std::string& name);
    static void UnPauseMusic(const std::string& name);
    static void LowerVolume(const std::string& name, float duration);
    static void FadeOut(const std::string& name, float duration);
    static void FadeIn(const std::string& name, float targetVolume, float duration);
    static void ChangeAudioSettings(bool sfxMuted, bool musicMuted);

    static float SFXVolume();
    static void SetSFXVolume(float volume);
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    static bool MuteSFX();
    static bool MuteMusic();

    // The entry of that name (first match, exact case), or null after logging "Sound name<name>not found!".
    AudioFile* Find(const std::string& name);

protected:
    void Awake() override;
    void Update() override;

private:
    static AudioManager* Current();
    engine::Routine FadeOutRoutine(std::string name, float duration);
    engine::Routine FadeInRoutine(std::string name, float targetVolume, float duration);
    bool started_ = false;
};

}  // namespace StandardModule
