#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: float samples in -1..1, interleaved when there are two channels.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    // RIFF/WAVE with 8-, 16-, 24- or 32-bit integer PCM or 32-bit float, one or two channels (more are
    // mixed down to two). Anything else logs an error and gives nullptr.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return samples_.size() / channels_; }
    double length() const { return static_cast<double>(frameCount()) / frequency_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine
