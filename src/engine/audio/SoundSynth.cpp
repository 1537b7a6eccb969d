/*
 * Renders sound effects from JSON recipes into mono clips. RenderAll goes through the effects,
 * Render catches type errors for each one, and RenderChecked adds the tones of a recipe into one
 * buffer. A failed effect yields null and is left out of the map, so the others still load.
 */
#include "engine/audio/SoundSynth.h"

#include <cmath>
#include <numbers>
#include <random>

#include "engine/base/Debug.h"

namespace engine {

std::shared_ptr<const AudioClip> SoundSynth::Render(const std::string& name, const nlohmann::json& recipe) {
    try {
        return RenderChecked(name, recipe);
    } catch (const nlohmann::json::exception& e) {
        // A value of the wrong type (a number written as text, say) spoils only this effect.
        Debug::LogError("[SoundSynth] Effect " + name + " is malformed: " + e.what());
        return nullptr;
    }
}

// Throws a json exception when a field has the wrong type, so it should be reached through Render.
std::shared_ptr<const AudioClip> SoundSynth::RenderChecked(const std::string& name, const nlohmann::json& recipe) {
    const nlohmann::json* tones = recipe.is_object() && recipe.contains("tones") ? &recipe["tones"] : nullptr;
    if (!tones || !tones->is_array() || tones->empty()) {
        Debug::LogError("[SoundSynth] Effect " + name + " has no tones");
        return nullptr;
    }
    double attack = recipe.value("attack", 0.004), decay = recipe.value("decay", 8.0);
    // Tones that cannot be played (no length, negative start, past ten seconds) are dropped.
    auto playable = [](const nlohmann::json& t) {
        if (!t.is_object()) return false;
        double start = t.value("start", 0.0), duration = t.value("duration", 0.0);
        return duration > 0 && start >= 0 && start + duration <= 10;
    };
    double end = 0;
    for (const auto& t : *tones)
        if (playable(t)) end = std::max(end, t.value("start", 0.0) + t.value("duration", 0.0));
    // The extra sample keeps the buffer from being empty: if every tone is dropped, end is 0 and
    // the clip is one silent sample.
    std::vector<float> samples(static_cast<size_t>(end * kRate) + 1, 0.0f);
    // The fixed seed makes a noise effect come out the same on every render.
    std::minstd_rand noise(12345);
    for (const auto& t : *tones) {
        if (!playable(t)) continue;
        double start = t.value("start", 0.0), duration = t.value("duration", 0.0);
        // "to" defaults to "from", which gives a steady pitch.
        double from = t.value("from", 440.0), to = t.value("to", from), volume = t.value("volume", 0.5);
        std::string wave = t.value("wave", "sine");
        size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(duration * kRate);
        double phase = 0;
        for (size_t k = 0; k < count && first + k < samples.size(); ++k) {
            double time = static_cast<double>(k) / kRate, progress = time / duration;
            double freq = from + (to - from) * progress;
            // Phase counts cycles and is accumulated step by step, so the wave stays continuous
            // while the frequency slides. Taking frequency times time instead would bend the
            // sweep.
            phase += freq / kRate;
            phase -= std::floor(phase);
            double v;
            // Each shape maps a phase in 0..1 to -1..1; the triangle, for instance, is 1 at phase
            // 0 and -1 at 0.5. Noise ignores the phase, and an unknown name falls through to sine.
            if (wave == "square") v = phase < 0.5 ? 1 : -1;
            else if (wave == "triangle") v = 4 * std::fabs(phase - 0.5) - 1;
            else if (wave == "saw") v = 2 * phase - 1;
            else if (wave == "noise") v = std::uniform_real_distribution<double>(-1, 1)(noise);
            else v = std::sin(2 * std::numbers::pi * phase);
            // A linear rise over the attack time multiplied by exponential decay: with decay 8 the
            // second factor is down to about 0.37 after 0.125 s. The floor of 1e-4 avoids dividing
            // by an attack of 0.
            double envelope = std::min(1.0, time / std::max(attack, 1e-4)) * std::exp(-decay * time);
            // A short release keeps the tone from ending in a click.
            double release = std::min(1.0, (duration - time) / 0.004);
            samples[first + k] += static_cast<float>(v * volume * envelope * release);
        }
    }
    // Overlapping tones add up and may pass 1, so the limit is applied once all are in.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return std::make_shared<AudioClip>(name, kRate, 1, std::move(samples));
}

std::map<std::string, std::shared_ptr<const AudioClip>> SoundSynth::RenderAll(const nlohmann::json& document) {
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    if (!document.is_object() || !document.contains("effects") || !document["effects"].is_object()) {
        Debug::LogError("[SoundSynth] The effects document has no \"effects\" object");
        return clips;
    }
    for (const auto& [name, recipe] : document["effects"].items())
        if (auto clip = Render(name, recipe)) clips[name] = clip;
    return clips;
}

}  // namespace engine
