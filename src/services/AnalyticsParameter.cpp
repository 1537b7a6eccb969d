#include "services/AnalyticsParameter.h"

#include <random>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"

namespace services {

std::string ToJson(const AnalyticsParameters& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters)
        std::visit([&, &name = name](const auto& v) { object[name] = v; }, value);
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string StoredRandomId(const char* key) {
    std::string id = engine::PlayerPrefs::GetString(key);
    if (!id.empty()) return id;
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[digit(device)];
    engine::PlayerPrefs::SetString(key, id);
    return id;
}

}  // namespace services
