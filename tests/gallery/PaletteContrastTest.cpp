/*
 * Reads the JSON files in the data folder that have palettes and measures the contrast of their
 * text colours against what they are drawn on. PairsOf decides once per file which colours belong
 * together, then the test looks up each pair in each palette, blends highlights with Over and
 * compares Contrast with the required ratio. A second test pins the formula to known ratios, so a
 * wrong formula shows up apart from a bad palette.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Application.h"

namespace {

using engine::Color;

// Relative luminance and contrast ratio as the accessibility guidelines define them (sRGB).
double Luminance(Color c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps black from dividing by zero and caps the ratio at 1.05 / 0.05 = 21. Putting
    // the lighter colour on top makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Uses the alpha passed in, not the one in top, and returns an opaque colour. At alpha 0.25 a
// channel of 1.0 over 0.2 becomes 0.25 + 0.15 = 0.4.
Color Over(Color top, float alpha, Color under) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha), 1};
}

// Which colour is read on which: the file's "contrast" list, else the naming habit of the palettes
// ("fooText" on "foo"; "text" and "textMuted" on "background").
nlohmann::json PairsOf(const nlohmann::json& file) {
    if (file.contains("contrast")) return file["contrast"];
    nlohmann::json pairs = nlohmann::json::array();
    std::vector<std::string> keys;
    // Keys are gathered across all palettes, so a colour that one palette lacks still forms a pair
    // and then fails the test for that palette.
    for (const auto& [name, palette] : file["palettes"].items())
        for (const auto& [key, value] : palette.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    auto has = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
    for (const auto& key : keys) {
        // "buttonText" pairs with "button" only if that key exists too. The comparison is
        // case-sensitive, so plain "text" does not match here and is handled below.
        const std::string suffix = "Text";
        if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            has(key.substr(0, key.size() - suffix.size())))
            pairs.push_back({{"text", key}, {"on", key.substr(0, key.size() - suffix.size())}});
    }
    for (const char* text : {"text", "textMuted"})
        if (has(text) && has("background")) pairs.push_back({{"text", text}, {"on", "background"}});
    return pairs;
}

// Every text of every palette in the data folder is readable on what it is drawn on: 4.5:1 for body
// text, 3:1 for pairs marked large.
TEST(PaletteContrast, EveryTextMeetsTheGuidelinesInEveryPalette) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine::Application::assetsPath() / "data")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, unparsable input gives a discarded value, which is not an object
        // and is skipped.
        const auto file = nlohmann::json::parse(in, nullptr, false);
        if (!file.is_object() || !file.contains("palettes")) continue;
        const std::string where = entry.path().filename().string();
        const nlohmann::json pairs = PairsOf(file);
        ASSERT_TRUE(pairs.is_array() && !pairs.empty()) << where << ": no text/background pairs";
        for (const auto& item : file["palettes"].items()) {
            const std::string name = item.key();
            const nlohmann::json& palette = item.value();
            auto colour = [&](const std::string& key) -> std::optional<Color> {
                if (!palette.contains(key) || !palette[key].is_string()) return std::nullopt;
                return Color::FromHex(palette[key].get<std::string>());
            };
            for (const auto& pair : pairs) {
                const std::string text = pair.at("text"), on = pair.at("on");
                const std::string what = where + " " + name + ": " + text + " on " + on;
                const auto textColour = colour(text);
                ASSERT_TRUE(textColour) << what << ": no such colour";
                std::vector<Color> backgrounds;
                // With "over", the "on" key names a list of highlight colours, each blended onto
                // the "over" colour and checked on its own. Without a highlightAlpha in the
                // palette they count as opaque.
                if (pair.contains("over")) {
                    const auto under = colour(pair["over"]);
                    ASSERT_TRUE(under && palette.contains(on) && palette[on].is_array()) << what;
                    for (const auto& h : palette[on])
                        backgrounds.push_back(
                            Over(Color::FromHex(h.get<std::string>()), palette.value("highlightAlpha", 1.0f), *under));
                } else {
                    const auto background = colour(on);
                    ASSERT_TRUE(background) << what << ": no such colour";
                    backgrounds.push_back(*background);
                }
                const double needed = pair.value("large", false) ? 3.0 : 4.5;
                for (const Color& background : backgrounds) {
                    EXPECT_GE(Contrast(*textColour, background), needed) << what;
                    ++checked;
                }
            }
        }
    }
    // Without this, a data folder with no palettes would pass, as the loops would have nothing to
    // check.
    EXPECT_GE(checked, 20) << "the gallery's two palettes at least";
}

TEST(PaletteContrast, RatiosAreTheGuidelinesOnes) {
    EXPECT_NEAR(Contrast(Color::FromHex("#000000"), Color::FromHex("#ffffff")), 21.0, 1e-6);
    // Grey 0x77 is 119 / 255 = 0.467, about 0.184 once linear, so 1.05 / 0.234 gives 4.48, just
    // short of the 4.5 for body text.
    EXPECT_NEAR(Contrast(Color::FromHex("#777777"), Color::FromHex("#ffffff")), 4.48, 0.01);
    // The percentage on the orange bar in dark mode, as it was.
    EXPECT_NEAR(Contrast(Color::FromHex("#e9edf5"), Color::FromHex("#f0a030")), 1.9, 0.1);
}

}  // namespace
