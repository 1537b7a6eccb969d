/*
 * Sine tones with known pitch and loudness go through the mixer, and Mix is called directly, so
 * the output can be judged by its frequency or peak and a clip's progress by the number of frames
 * pulled. The mixer is one shared instance, which is why the fixture puts it into a known state
 * before each test that plays sound. The last two tests leave the mixer out: they feed WAV bytes
 * built in memory and JSON recipes to the loaders, and expect an empty result for bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSynth.h"

using namespace engine;

namespace {

// The amplitude of 0.5 is what the peak checks rest on: volume 0.5 gives 0.25, and three voices
// together give 1.5.
std::shared_ptr<const AudioClip> Tone(double hz, double seconds, int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate));
    return std::make_shared<AudioClip>("tone", rate, 1, std::move(s));
}

// Frequency of the left channel from its upward zero crossings.
double MeasuredFrequency(const std::vector<float>& stereo, int rate) {
    // Only whole periods between the first and last crossing count, so the partial ones at either
    // end do no harm. Crossings at frames 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz. With
    // fewer than two crossings there is no period to measure, and the result is 0 instead of a
    // division by zero.
    int crossings = 0, first = -1, last = -1;
    for (size_t f = 1; f < stereo.size() / 2; ++f)
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) {
            if (first < 0) first = static_cast<int>(f);
            last = static_cast<int>(f);
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / (last - first) : 0;
}

struct MixerFixture : ::testing::Test {
    AudioMixer& mixer = AudioMixer::Instance();
    void SetUp() override {
        // Voices and settings outlast a test; VolumePauseLoopAndEnd, for one, leaves the master
        // volume at 0.
        mixer.StopAll();
        mixer.SetOutputRate(44100);
        mixer.SetMasterVolume(1);
    }
    void TearDown() override { mixer.StopAll(); }
    std::vector<float> Pull(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer.Mix(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST_F(MixerFixture, PitchResamplesTheTone) {
    for (double pitch : {1.0, 1.5, 0.5}) {
        mixer.StopAll();
        // Half a second is pulled. Even at pitch 1.5 that uses 0.75 s of the one-second clip, so
        // the measured stretch has no loop seam in it.
        mixer.Play(Tone(440, 1.0), 1, static_cast<float>(pitch), true);
        EXPECT_NEAR(MeasuredFrequency(Pull(22050), 44100), 440 * pitch, 2) << pitch;
    }
    // A 22.05 kHz clip at pitch 1 keeps its own frequency on a 44.1 kHz device.
    mixer.StopAll();
    mixer.Play(Tone(300, 1.0, 22050), 1, 1, false);
    EXPECT_NEAR(MeasuredFrequency(Pull(22050), 44100), 300, 2);
}

TEST_F(MixerFixture, VolumePauseLoopAndEnd) {
    auto clip = Tone(1000, 0.1);
    // The clip lasts about 4410 frames. This test uses 1000 of them before the pause and 100 after
    // it, then pulls 44100 to run well past the end.
    auto id = mixer.Play(clip, 0.5f, 1, false);
    auto peak = [](const std::vector<float>& v) {
        float m = 0;
        for (float x : v) m = std::max(m, std::fabs(x));
        return m;
    };
    EXPECT_NEAR(peak(Pull(1000)), 0.25f, 0.01f);
    mixer.SetPaused(id, true);
    EXPECT_EQ(peak(Pull(1000)), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(id));
    double at = mixer.PositionSeconds(id);
    mixer.SetPaused(id, false);
    Pull(100);
    EXPECT_NEAR(mixer.PositionSeconds(id) - at, 100.0 / 44100, 1e-6);
    Pull(44100);  // past the end: a one-shot voice is gone
    EXPECT_FALSE(mixer.IsPlaying(id));
    auto looped = mixer.Play(clip, 1, 1, true);
    Pull(44100);
    EXPECT_TRUE(mixer.IsPlaying(looped));
    // At 1000 Hz, 100 frames span more than two periods, so the 0.5 peak turns up wherever in the
    // loop the pull begins.
    EXPECT_GT(peak(Pull(100)), 0.4f);
    mixer.SetMasterVolume(0);
    EXPECT_EQ(peak(Pull(100)), 0.0f);
}

TEST_F(MixerFixture, VoicesAddUpAndClip) {
    mixer.Play(Tone(100, 1), 1, 1, false);
    mixer.Play(Tone(100, 1), 1, 1, false);
    mixer.Play(Tone(100, 1), 1, 1, false);
    auto out = Pull(441);  // a quarter period: the sum rises to 1.5, clipped to 1
    EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 1.0f);
}

TEST(AudioClip, ReadsWaveVariantsAndRejectsJunk) {
    // Puts a 44-byte header before the data. The RIFF size leaves out its own first 8 bytes, hence
    // 36 plus the data, and numbers are written low byte first.
    auto wav = [](uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
        std::vector<uint8_t> b;
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        };
        auto put16 = [&](uint16_t v) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        };
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        put32(36 + static_cast<uint32_t>(data.size()));
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(16);
        put16(format);
        put16(channels);
        put32(8000);
        put32(8000 * channels * bits / 8);
        put16(static_cast<uint16_t>(channels * bits / 8));
        put16(bits);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(static_cast<uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    // Low byte first, the pairs read 0x4000 and 0xC000, that is 16384 and -16384; divided by 32768
    // they give 0.5 and -0.5.
    auto mono16 = AudioClip::FromWav("a", wav(1, 1, 16, {0x00, 0x40, 0x00, 0xC0}));
    ASSERT_TRUE(mono16);
    EXPECT_EQ(mono16->frequency(), 8000);
    ASSERT_EQ(mono16->samples().size(), 2u);
    EXPECT_FLOAT_EQ(mono16->samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(mono16->samples()[1], -0.5f);
    // 8-bit samples are unsigned with silence at 128, so 255 becomes 127 / 128. Index 1 is the
    // right channel of the first frame.
    auto stereo8 = AudioClip::FromWav("b", wav(1, 2, 8, {128, 255, 0, 128}));
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->channels(), 2);
    EXPECT_EQ(stereo8->frameCount(), 2u);
    EXPECT_NEAR(stereo8->samples()[1], 127 / 128.0, 1e-6);
    // A data chunk that claims more than the file holds plays what is there.
    auto b = wav(1, 1, 16, {0x00, 0x40});
    // With 2 data bytes the file is 46 bytes long, so this is offset 40, the low byte of the data
    // size: the chunk now claims 255 bytes.
    b[b.size() - 6] = 0xFF;
    auto shortened = AudioClip::FromWav("c", b);
    ASSERT_TRUE(shortened);
    EXPECT_EQ(shortened->frameCount(), 1u);
    EXPECT_FALSE(AudioClip::FromWav("d", wav(2, 1, 4, {1, 2})));  // ADPCM
    EXPECT_FALSE(AudioClip::FromWav("e", std::vector<uint8_t>{'R', 'I', 'F', 'F'}));
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/file.wav"));
}

TEST(SoundSynth, MalformedRecipesAreSkippedNotThrown) {
    auto doc = nlohmann::json::parse(R"({"effects": {
        "Good": {"tones": [{"start": 0, "duration": 0.05, "from": 440}]},
        "WrongType": {"tones": [{"start": "soon", "duration": 0.05}]},
        "NoTones": {"decay": 3},
        "TooLong": {"tones": [{"start": 0, "duration": 3600}]}}})");
    auto clips = SoundSynth::RenderAll(doc);
    EXPECT_TRUE(clips.count("Good"));
    EXPECT_FALSE(clips.count("WrongType"));
    EXPECT_FALSE(clips.count("NoTones"));
    ASSERT_TRUE(clips.count("TooLong"));  // the impossible tone is dropped, the clip stays short
    EXPECT_LT(clips["TooLong"]->length(), 0.01);
    EXPECT_TRUE(SoundSynth::RenderAll(nlohmann::json::array()).empty());
    EXPECT_FALSE(SoundSynth::Render("bad", nlohmann::json::object()));
}
