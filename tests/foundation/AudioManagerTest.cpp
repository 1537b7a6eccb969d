/*
 * Tests the audio manager on a headless host: playing by name or preset, muting, lowering, fading,
 * stored settings and loading from data files, and the buttons and toggles that play sounds
 * through it. The fixture boots a scene whose manager holds two music entries and seven effects.
 * Calls go through the manager's static functions, and the tests then inspect the entries'
 * sources, the mixer's voice count or the log. Time passes only when the host is stepped, so fades
 * can be examined halfway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioManager.h"
#include "foundation/MoskButton.h"
#include "foundation/MoskToggle.h"

using namespace engine;
using StandardModule::AudioFile;
using StandardModule::AudioManager;

namespace {

std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds = 0.5) {
    // A constant level of 0.25 in one channel; the default half second is 22050 samples.
    return std::make_shared<AudioClip>(name, 44100, 1, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.25f));
}

AudioFile Entry(const std::string& name, float volume = 1, bool loop = false, bool playOnCreate = false) {
    AudioFile f;
    f.audioName = name;
    f.audioClip = Clip(name);
    f.volume = volume;
    f.isLooping = loop;
    f.playOnCreate = playOnCreate;
    return f;
}

struct AudioFixture : ::testing::Test {
    HeadlessHost host;
    AudioManager* manager = nullptr;
    AudioMixer& mixer = AudioMixer::Instance();

    // The mixer is shared by the whole process, so voices are stopped before and after each test
    // to keep the counts independent.
    void SetUp() override { mixer.StopAll(); }
    void TearDown() override { mixer.StopAll(); }

    // Called by each test and not from SetUp, because some tests must store preferences before the
    // manager reads them.
    void Boot() {
        host.Boot("Audio", [this](Scene&) {
            manager = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
            // The lists are filled within the boot callback, before the first step, so the entries
            // exist when the manager builds its players. "Theme" is the one entry that starts by
            // itself.
            manager->menuMusic = {Entry("Music", 0.8f, true), Entry("Theme", 0.5f, true, true)};
            for (const char* n :
                 {"DragSound", "CorrectSound", "WrongSound", "WinSound", "ClickSound", "CloseSound", "NextSound"})
                manager->inGameAudioFiles.push_back(Entry(n, 0.9f));
        });
        host.Step();
    }
    // Works for known names after Boot; an unknown one would dereference the null that Find
    // returns.
    AudioSource* Source(const std::string& name) { return manager->Find(name)->source.get(); }
};

}  // namespace

TEST_F(AudioFixture, StartsOnePlayerPerEntryAndReadsTheMuteSettings) {
    // A stored volume of 0 means muted. The effects volume is not set here, and its absence counts
    // as not muted.
    PlayerPrefs::SetFloat("MusicVolume", 0);
    Boot();
    // Two music entries and seven effects, with the music first.
    EXPECT_EQ(manager->joinedAudioArray.size(), 9u);
    EXPECT_EQ(manager->joinedAudioArray[0].audioName, "Music");
    EXPECT_FLOAT_EQ(Source("Music")->volume(), 0.8f);
    EXPECT_TRUE(Source("Music")->loop());
    // Plays even though music is muted: muting does not keep a source from running.
    EXPECT_TRUE(Source("Theme")->isPlaying());  // playOnCreate
    EXPECT_FALSE(manager->muteSFX);
    EXPECT_TRUE(manager->muteMusic);
    EXPECT_TRUE(AudioManager::MuteMusic());
    // A second manager destroys its own object; the first stays and survives scene loads.
    ObjectRef<GameObject> second = GameObject::Create("Second");
    second->AddComponent<AudioManager>();
    host.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::Instance(), manager);
    host.Boot("Other", [](Scene&) {});
    host.Step();
    EXPECT_EQ(AudioManager::Instance(), manager);
}

TEST_F(AudioFixture, MutedEffectsPlayNothingWhileMusicCanStillBeStopped) {
    PlayerPrefs::SetFloat("SfxVolume", 0);
    Boot();
    ASSERT_TRUE(Source("Theme")->isPlaying());
    // Muting the effects must not stand in the way of stopping music.
    AudioManager::StopMusic("Theme");
    EXPECT_FALSE(Source("Theme")->isPlaying());
    // Taken after "Theme" has stopped, so a difference from here on comes from the effect alone.
    size_t before = mixer.voiceCount();
    AudioManager::PlaySFX("CorrectSound", 1);
    EXPECT_EQ(mixer.voiceCount(), before);
    AudioManager::ChangeAudioSettings(false, false);
    AudioManager::PlaySFX("CorrectSound", 1);
    EXPECT_EQ(mixer.voiceCount(), before + 1);
}

TEST_F(AudioFixture, PresetsMapToTheirNamesAndEverythingElseClicks) {
    Boot();
    struct Case {
        // A plain int, so that the values 42 and -1, which are not presets, can be passed as well.
        int type;
        const char* name;
    };
    for (Case c : {Case{0, "DragSound"}, Case{1, "CorrectSound"}, Case{2, "WrongSound"}, Case{3, "WinSound"},
                   Case{4, "ClickSound"}, Case{5, "CloseSound"}, Case{6, "NextSound"}, Case{42, "ClickSound"},
                   Case{-1, "ClickSound"}}) {
        // Put back before each case, so the 1.5 left on one source marks what this call played.
        for (const AudioFile& f : manager->joinedAudioArray) f.source->SetPitch(1);
        AudioManager::PlayPresetSFX(static_cast<StandardModule::AudioTypeEnum>(c.type), 1.5f);
        // The entry played gets the pitch; no other one does.
        for (const AudioFile& f : manager->joinedAudioArray)
            EXPECT_FLOAT_EQ(f.source->pitch(), f.audioName == c.name ? 1.5f : 1.0f) << c.type << " " << f.audioName;
    }
}

TEST_F(AudioFixture, UnknownNamesAreLoggedAndIgnored) {
    Boot();
    AudioManager::PlaySFX("clicksound", 1);  // names are case-sensitive
    EXPECT_TRUE(host.HasLog("Sound nameclicksoundnot found!"));
    AudioManager::PlayMusic("Nope");
    EXPECT_TRUE(host.HasLog("Sound nameNopenot found!"));
}

TEST_F(AudioFixture, SecondLoweringIsIgnoredAndTheResetRestoresTheConfiguredVolume) {
    Boot();
    AudioSource* music = Source("Music");
    music->SetVolume(0.6f);  // not the configured 0.8
    AudioManager::LowerVolume("Music", 1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);
    AudioManager::LowerVolume("Music", 5.0f);
    // The second call changes neither the volume nor the timer: with its 5 s the music would still
    // be lowered at the check after 1.1 s.
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);
    host.RunFor(0.5);
    EXPECT_TRUE(manager->isLowered);
    host.RunFor(0.6);
    EXPECT_FALSE(manager->isLowered);
    // Back to 0.8 from the entry, not to the 0.6 set just before the lowering.
    EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

TEST_F(AudioFixture, FadeOutLowersToSilenceThenStops) {
    Boot();
    AudioManager::PlayMusic("Music");
    AudioManager::FadeOut("Music", 0.5f);
    // Half of the fade from 0.8 leaves about 0.4; the bounds leave room for frame rounding.
    host.RunFor(0.25);
    AudioSource* music = Source("Music");
    EXPECT_GT(music->volume(), 0.2f);
    EXPECT_LT(music->volume(), 0.6f);
    // A second fade-out while one runs stops the named music at once.
    AudioManager::PlayMusic("Theme");
    AudioManager::FadeOut("Theme", 0.5f);
    EXPECT_TRUE(host.HasLog("Could not handle two fade outs at once : Theme , Music! Stopped the music Theme"));
    EXPECT_FALSE(Source("Theme")->isPlaying());
    host.RunFor(0.4);
    // 0.65 s have passed, beyond the 0.5 s fade.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0);
    EXPECT_TRUE(manager->fadeOut);  // cleared only after waiting the duration again
    // Brings the total to 1.25 s, past the fade and the equal wait that follows it.
    host.RunFor(0.6);
    EXPECT_FALSE(manager->fadeOut);
}

TEST_F(AudioFixture, SecondFadeInStopsTheFirstAndStartsTheSecondAtOnce) {
    Boot();
    // "Theme" starts by itself at boot; it must be silent first, so that playing again proves the
    // fade-in started it.
    AudioManager::StopMusic("Theme");
    // An unusual volume, to show that the refused fade leaves it alone.
    Source("Theme")->SetVolume(0.3f);
    AudioManager::FadeIn("Music", 1.0f, 1.0f);
    host.RunFor(0.3);
    EXPECT_TRUE(Source("Music")->isPlaying());
    AudioManager::FadeIn("Theme", 1.0f, 1.0f);
    EXPECT_TRUE(host.HasLog("Could not handle two fade ins at once: Theme , Music! Played the music Theme"));
    EXPECT_FALSE(Source("Music")->isPlaying());
    EXPECT_TRUE(Source("Theme")->isPlaying());
    EXPECT_FLOAT_EQ(Source("Theme")->volume(), 0.3f);  // its current volume, not faded
}

TEST_F(AudioFixture, FadeInToAnUnreachableVolumeStillEnds) {
    Boot();
    AudioManager::FadeIn("Music", 1.5f, 0.2f);
    host.RunFor(0.6);
    // A source's volume ends at 1, so the target of 1.5 is never reached; the fade has to finish
    // by other means than meeting its target.
    EXPECT_FLOAT_EQ(Source("Music")->volume(), 1.0f);
    EXPECT_FALSE(manager->fadeIn);
    AudioManager::FadeIn("Theme", 0.5f, 0);  // no duration: at once, no division by zero
    host.Step();
    EXPECT_GE(Source("Theme")->volume(), 0.5f);
}

TEST_F(AudioFixture, SettingsAreStoredAndAnnounced) {
    Boot();
    int notified = 0;
    AudioManager::OnAudioSettingsChanged().AddListener([&] { ++notified; });
    AudioManager::ChangeAudioSettings(true, false);
    EXPECT_EQ(notified, 1);
    // The default of -1 tells a missing entry from a stored 0. Muted is written as 0 and audible
    // as 1.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SfxVolume", -1), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 1);
    EXPECT_TRUE(AudioManager::MuteSFX());
    EXPECT_FLOAT_EQ(AudioManager::SFXVolume(), 0);
    // The listener refers to a local of this test and the event is reached without an instance, so
    // it must be detached before the local goes away.
    AudioManager::OnAudioSettingsChanged().RemoveAllListeners();
}

TEST_F(AudioFixture, DefaultFilesHoldEveryPresetEffect) {
    host.Boot("Audio", [this](Scene&) {
        manager = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        manager->LoadDefaultAudioFiles();
    });
    host.Step();
    for (const char* n :
         {"DragSound", "CorrectSound", "WrongSound", "WinSound", "ClickSound", "CloseSound", "NextSound"}) {
        AudioFile* f = manager->Find(n);
        ASSERT_TRUE(f) << n;
        EXPECT_TRUE(f->audioClip) << n;
    }
    EXPECT_TRUE(manager->Find("MenuMusic"));  // present, silent without its resource file
}

TEST(AudioManagerEffects, GameEffectsAreAllThereAndAudible) {
    // Needs neither a host nor a manager object.
    auto clips = AudioManager::LoadGameEffects();
    for (const char* name :
         {"DragSound", "CorrectSound", "WrongSound", "WinSound", "ClickSound", "CloseSound", "NextSound"}) {
        ASSERT_TRUE(clips.count(name)) << name;
        const auto& s = clips[name]->samples();
        float peak = 0;
        // Takes the absolute value, since a waveform may have its largest swing below zero.
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LT(clips[name]->length(), 1.5) << name;
    }
}

namespace {

struct ControlFixture : AudioFixture {
    // Null until a test creates the canvas after Boot; Control must not be called before that.
    RectTransform* canvas = nullptr;
    void SetUp() override {
        // The base version stops the mixer's voices and is not called automatically once
        // overridden.
        AudioFixture::SetUp();
        EventSystem::current().Reset();
    }
    // Makes a 100 x 100 hittable square with its lower-left corner at (x, 0) and puts the control
    // on it. Controls need x values at least 100 apart so as not to overlap.
    template <class T>
    T* Control(const std::string& name, float x) {
        RectTransform* rt = RectTransform::Create(name, canvas);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, 0});
        rt->SetSizeDelta({100, 100});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<T>();
    }
    void Click(float x) {
        // Presses and releases in the middle of the square that Control placed at the same x.
        EventSystem::current().PointerDown(1, {x + 50, 50});
        EventSystem::current().PointerUp(1, {x + 50, 50});
    }
};

}  // namespace

TEST_F(ControlFixture, ButtonsAndTogglesPlayTheirPresetAfterTheirAction) {
    Boot();
    canvas = Canvas::Create("Canvas")->GetComponent<RectTransform>();
    auto* button = Control<StandardModule::MoskButton>("button", 0);
    auto* toggle = Control<StandardModule::MoskToggle>("toggle", 200);
    host.Step();
    std::vector<std::string> order;
    size_t voices = mixer.voiceCount();
    // Records how many voices have been added by the time the action runs. A count of 0 means that
    // the sound had not started yet.
    button->onClick.AddListener([&] { order.push_back("action:" + std::to_string(mixer.voiceCount() - voices)); });
    Click(0);
    EXPECT_EQ(order, (std::vector<std::string>{"action:0"}));  // the sound comes after the action
    EXPECT_EQ(mixer.voiceCount(), voices + 1);
    button->SetOnClickAudio(StandardModule::Close);
    // The click plays its sound at pitch 1, so a pitch of 2 that falls back to 1 shows that this
    // source was the one used.
    Source("CloseSound")->SetPitch(2);
    Click(0);
    EXPECT_FLOAT_EQ(Source("CloseSound")->pitch(), 1);
    button->playAudioOnClick = false;
    Click(0);
    // Two of the three clicks made a sound; the last came with the audio switched off.
    EXPECT_EQ(mixer.voiceCount(), voices + 2);

    toggle->SetOnToggleAudio(StandardModule::Next);
    Source("NextSound")->SetPitch(2);
    Click(200);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(Source("NextSound")->pitch(), 1);
}

TEST_F(ControlFixture, MultiImageButtonFadesEveryGraphicAndHoverSelects) {
    Boot();
    canvas = Canvas::Create("Canvas")->GetComponent<RectTransform>();
    RectTransform* rt = RectTransform::Create("multi", canvas);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({100, 100});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* icon = RectTransform::Create("icon", rt);
    // The icon is not hit itself; it is there to be tinted along with the button's own image.
    icon->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
    auto* button = rt->gameObject()->AddComponent<StandardModule::MoskButton>();
    button->isMultiImageButton = true;
    ColorBlock colors;
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    // Without a fade the tint changes during the pointer event, so no frame has to be stepped
    // before reading it.
    colors.fadeDuration = 0;
    button->SetColors(colors);
    host.Step();
    // Hovering alone selects the button, before a press.
    EventSystem::current().PointerMove(EventSystem::kMousePointer, {50, 50});
    ASSERT_EQ(button->graphics.size(), 2u);
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), rt->gameObject());
    EventSystem::current().PointerDown(EventSystem::kMousePointer, {50, 50});
    for (const auto& g : button->graphics) EXPECT_FLOAT_EQ(g->tint().r, 0.5f);
    EventSystem::current().PointerUp(EventSystem::kMousePointer, {50, 50});
    // Leaving the button clears the selection and brings both images back to the normal colour.
    EventSystem::current().PointerMove(EventSystem::kMousePointer, {500, 500});
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
    for (const auto& g : button->graphics) EXPECT_FLOAT_EQ(g->tint().r, colors.normalColor.r);
}

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"

TEST(AudioManagerResources, MusicComesFromAResourceWhenItIsThere) {
    HeadlessHost host;
    // A separate asset tree below the host's data folder, so the real one is not altered.
    auto assets = host.dataPath() / "assets";
    std::filesystem::create_directories(assets / "data");
    std::filesystem::create_directories(assets / "resources" / "Audio");
    auto source = Application::assetsPath();
    std::filesystem::copy_file(source / "data" / "sound_effects.json", assets / "data" / "sound_effects.json");
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(assets / "data" / "audio_manager.json") << R"({"menuMusic": [
            {"audioName": "MenuMusic", "clip": "resource:Audio/MenuMusic.wav", "isLooping": true},
            {"audioName": "Escape", "clip": "resource:../../outside.wav"},
            {"audioName": "Odd", "clip": 12}],
          "inGameAudioFiles": [{"audioName": "ClickSound", "clip": "synth:ClickSound"}]})";
        // One second of 8 kHz 16-bit mono silence.
        std::ofstream wav(assets / "resources" / "Audio" / "MenuMusic.wav", std::ios::binary);
        // Writes the bytes as they lie in memory, which matches the WAV format on a little-endian
        // machine.
        auto put32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
        // for the data header and 16000 of samples (8000 x 2 bytes).
        put32(36 + 16000);
        wav << "WAVEfmt ";
        put32(16);
        // Format 1 is plain PCM, and the next value is the channel count.
        put16(1);
        put16(1);
        put32(8000);
        // Bytes per second: 8000 samples of 2 bytes; the following values are the bytes per frame
        // and the bits per sample.
        put32(16000);
        put16(2);
        put16(16);
        wav << "data";
        put32(16000);
        std::string silence(16000, '\0');
        wav.write(silence.data(), static_cast<std::streamsize>(silence.size()));
    }
    Application::SetAssetsPath(assets);
    AudioManager* manager = nullptr;
    host.Boot("Audio", [&](Scene&) {
        manager = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        manager->LoadDefaultAudioFiles();
    });
    host.Step();
    // The path is global. It is restored before the first assertion, since a failing ASSERT leaves
    // the test at once and would pass the temporary folder on to later tests.
    Application::SetAssetsPath(source);
    ASSERT_TRUE(manager->Find("MenuMusic"));
    ASSERT_TRUE(manager->Find("MenuMusic")->audioClip);
    EXPECT_NEAR(manager->Find("MenuMusic")->audioClip->length(), 1.0, 1e-9);
    // A name that walks out of the resource folder loads nothing; a clip of the wrong type is skipped.
    ASSERT_TRUE(manager->Find("Escape"));
    // The entry itself stays in the list without a clip, unlike the wrongly typed one, which is
    // left out.
    EXPECT_FALSE(manager->Find("Escape")->audioClip);
    EXPECT_TRUE(host.HasLog("Skipping a malformed entry of menuMusic"));
    // Bad entries do not stop the loading of the good ones after them.
    EXPECT_TRUE(manager->Find("ClickSound")->audioClip);
}
