#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

// Builds short sound effects from recipes: each effect is a list of tones
//   {"start": s, "duration": s, "from": Hz, "to": Hz, "wave": "sine|square|triangle|saw|noise", "volume": 0..1}
// shaped by a quick attack and an exponential decay. Malformed recipes are logged and skipped.
class SoundSynth {
public:
    static constexpr int kRate = 44100;
    static std::shared_ptr<const AudioClip> Render(const std::string& name, const nlohmann::json& recipe);
    // Every effect of a document {"effects": {name: recipe, ...}}.
    static std::map<std::string, std::shared_ptr<const AudioClip>> RenderAll(const nlohmann::json& document);

private:
    static std::shared_ptr<const AudioClip> RenderChecked(const std::string& name, const nlohmann::json& recipe);
};

}  // namespace engine
