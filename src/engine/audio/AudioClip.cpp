/*
 * Turns WAVE bytes into a clip of float samples. LoadWav reads a whole file and passes it to
 * FromWav, which walks the chunks to find the format and the data, checks them and converts every
 * sample. Failures go through Fail, which logs the reason and gives the null that callers test
 * for.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Debug.h"

namespace engine {
namespace {

// Building the number byte by byte works at any alignment and on any host byte order.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::shared_ptr<const AudioClip> Fail(const std::string& name, const char* why) {
    Debug::LogError("[AudioClip] " + name + ": " + why);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(frequency, 1)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    // Drops a trailing partial frame: 5 samples in 2 channels become 5 / 2 * 2 = 4. Uses the
    // clamped channels_, which is never 0.
    samples_.resize(samples_.size() / channels_ * channels_);
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail(name, "not a WAVE file");
    size_t at = 12;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    while (at + 8 <= b.size()) {
        uint32_t size = Le32(b.data() + at + 4);
        const uint8_t* body = b.data() + at + 8;
        size_t available = b.size() - (at + 8);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return Fail(name, "truncated format chunk");
            format = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
            // The sub-format occupies body bytes 24 and 25, hence the minimum size of 26.
            if (format == 0xFFFE && size >= 26) format = Le16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, available);  // a short last chunk plays what is there
        }
        // Stops before stepping past the end; a cut-off data chunk has already been recorded
        // above.
        if (size > available) break;
        // Chunks are padded to an even length, so a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!format) return Fail(name, "no format chunk");
    if (!data) return Fail(name, "no data chunk");
    if (channels < 1 || channels > 16 || rate < 1000 || rate > 384000)
        return Fail(name, "unsupported channels or rate");
    bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return Fail(name, "unsupported sample format");
    size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Counts whole frames only: 10 bytes of 16-bit stereo give 2 frames and the last 2 bytes are
    // ignored.
    size_t frames = dataSize / (bytesPerSample * channels);
    // Each output side is divided by the number of input channels feeding it, so the sum stays in
    // -1..1. With 3 channels, left takes 0 and 2 and divides by (3 + 1) / 2 = 2; right takes only
    // 1 and divides by 3 / 2 = 1.
    int outChannels = std::min(channels, 2);
    std::vector<float> samples(frames * outChannels);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const uint8_t* p = data + (f * channels + c) * bytesPerSample;
            float v;
            if (isFloat) {
                uint32_t u = Le32(p);
                std::memcpy(&v, &u, 4);
                if (!(v >= -1.0f && v <= 1.0f)) v = v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f;  // NaN becomes silence
            } else if (bits == 8) {
                // 8-bit samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
                v = (p[0] - 128) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<int16_t>(Le16(p)) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes go into the top of the word so that the shift back down extends
                // the sign: FF FF FF becomes 0xFFFFFF00, and then -1.
                int32_t s =
                    static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                v = s / 8388608.0f;
            } else {
                v = static_cast<int32_t>(Le32(p)) / 2147483648.0f;
            }
            // Extra channels fold into left and right alternately.
            samples[f * outChannels + (c % outChannels)] +=
                v / ((channels + outChannels - 1 - c % outChannels) / outChannels);
        }
    }
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), outChannels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path.string(), "cannot open");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The clip is named after the file without its folder or extension.
    return FromWav(path.stem().string(), bytes);
}

}  // namespace engine
