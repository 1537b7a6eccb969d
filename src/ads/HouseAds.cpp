/*
 * Builds the content of a house ad from a JSON resource laid over defaults from the ad unit
 * settings. A missing resource, a document that does not parse or a text field of the wrong type
 * leaves the default in its place.
 */
#include "ads/HouseAds.h"

#include "engine/base/JsonFile.h"
#include "engine/core/Resources.h"

namespace StandardModule {

AdPanel::Content HouseAds::Load(const std::string& resource, const AdUnitSettings& settings) {
    AdPanel::Content c{"Lexigrid", "", settings.background, settings.text, settings.accent};
    const auto text = engine::Resources::Load("Ads/" + resource, {".json"});
    if (!text) return c;
    const auto doc = engine::JsonFile::ParseObject(*text, resource, "HouseAds", "a plain house ad is shown");
    if (!doc) return c;
    const auto string = [&](const char* name, const std::string& fallback) {
        const auto found = doc->find(name);
        return found != doc->end() && found->is_string() ? found->get<std::string>() : fallback;
    };
    c.title = string("title", c.title);
    c.text = string("text", c.text);
    c.background = engine::Color::FromHex(string("background", ""), c.background);
    c.foreground = engine::Color::FromHex(string("foreground", ""), c.foreground);
    // From here the accent equals the final background; settings.accent remains only on the early
    // returns.
    c.accent = c.background;
    return c;
}

}  // namespace StandardModule
