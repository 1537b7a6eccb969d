/*
 * Builds the ad settings in layers: the defaults of the struct, then the values found in the JSON
 * file, then the adjustments at the end of Load, which run even when the file could not be read.
 * The read helpers change their target only when the entry exists and has a fitting type, so one
 * bad entry costs only itself.
 */
#include "ads/AdUnitSettings.h"

#include <algorithm>

#include "engine/base/AppConfig.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"

namespace StandardModule {
namespace {

// The type of the target decides what is accepted: a string takes only a JSON string, anything
// else takes a JSON number converted to that type. For an int, 72.9 becomes 72, while "72" in
// quotes is ignored.
template <class V>
void Read(const nlohmann::json& object, const char* name, V& value) {
    const auto found = object.find(name);
    if (found == object.end()) return;
    if constexpr (std::is_same_v<V, std::string>) {
        if (found->is_string()) value = found->get<std::string>();
    } else if (found->is_number()) {
        value = found->get<V>();
    }
}

// A partial object is fine: units it does not name keep their earlier values, which for the direct
// network are empty strings.
void ReadUnits(const nlohmann::json& object, const char* name, AdUnitSettings::Units& units) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_object()) return;
    Read(*found, "banner", units.banner);
    Read(*found, "interstitial", units.interstitial);
    Read(*found, "rewarded", units.rewarded);
}

// A missing, non-text or empty entry leaves hex empty and the colour as it was.
void ReadColor(const nlohmann::json& object, const char* name, engine::Color& color) {
    std::string hex;
    Read(object, name, hex);
    if (!hex.empty()) color = engine::Color::FromHex(hex, color);
}

}  // namespace

AdUnitSettings AdUnitSettings::Load() {
    AdUnitSettings s;
    const auto file = engine::Application::assetsPath() / "data" / "ad_settings.json";
    if (const auto doc = engine::JsonFile::ReadObject(file, "AdUnitSettings", "the built-in ad settings apply")) {
        Read(*doc, "mediationNetwork", s.mediationNetwork);
        ReadUnits(*doc, "mediationUnits", s.mediationUnits);
        Read(*doc, "directNetwork", s.directNetwork);
        ReadUnits(*doc, "directUnits", s.directUnits);
        if (const auto n = doc->find("network"); n != doc->end() && n->is_object()) {
            Read(*n, "loadDelaySeconds", s.network.loadDelaySeconds);
            Read(*n, "fillRate", s.network.fillRate);
            Read(*n, "failureRate", s.network.failureRate);
            Read(*n, "revenueMin", s.network.revenueMin);
            Read(*n, "revenueMax", s.network.revenueMax);
        }
        Read(*doc, "interstitialCloseSeconds", s.interstitialCloseSeconds);
        Read(*doc, "rewardedSeconds", s.rewardedSeconds);
        Read(*doc, "bannerHeight", s.bannerHeight);
        if (const auto d = doc->find("deviceExclusion"); d != doc->end() && d->is_object()) {
            // Empty names are dropped because devices are matched by substring, and an empty
            // string is found in every model name.
            if (const auto list = d->find("excludedDevices"); list != d->end() && list->is_array())
                for (const auto& item : *list)
                    if (item.is_string() && !item.get<std::string>().empty())
                        s.deviceExclusion.excludedDevices.push_back(item.get<std::string>());
            Read(*d, "memoryThreshold", s.deviceExclusion.memoryThreshold);
            Read(*d, "minimumSdkVersion", s.deviceExclusion.minimumSdkVersion);
        }
        if (const auto p = doc->find("panel"); p != doc->end() && p->is_object()) {
            ReadColor(*p, "background", s.background);
            ReadColor(*p, "text", s.text);
            ReadColor(*p, "accent", s.accent);
            Read(*p, "titleSize", s.titleSize);
            Read(*p, "textSize", s.textSize);
        }
    }
    // Copied only after the file is read, so that a mediationNetwork given there reaches the
    // network settings too.
    s.network.networkName = s.mediationNetwork;
    // Both rates are held within 0 to 1: a fillRate of 1.5 becomes 1 and -0.2 becomes 0.
    s.network.fillRate = std::clamp(s.network.fillRate, 0.0, 1.0);
    s.network.failureRate = std::clamp(s.network.failureRate, 0.0, 1.0);
    // The server address comes from the deployment settings alone; an entry for it in the ad
    // file's network object is not read.
    s.network.serverUrl = engine::AppConfig::GetString("/services/adServerUrl");
    return s;
}

}  // namespace StandardModule
