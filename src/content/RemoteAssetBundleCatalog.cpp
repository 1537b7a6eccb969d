/*
 * Turns the remote bundle catalogue's JSON into one entry per platform and works out from the
 * Android entry which load priorities to walk. Parse fails only when the root is not an object;
 * below that, missing or mistyped members become empty text, zero or an absent list. The handler's
 * answers build on each other: bundles() hides an absent list, GetPriorityRange reduces it to two
 * bounds, and PrioritiesToWalk expands those bounds.
 */
#include "content/RemoteAssetBundleCatalog.h"

#include <algorithm>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace StandardModule {

namespace {

using Json = nlohmann::json;

// Numbers are accepted as text too, so a version of 12 becomes "12"; null, booleans, arrays and
// objects give empty text.
std::string TextOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

int PriorityOf(const Json& value) {
    if (!value.is_number()) return 0;
    const double number = value.get<double>();
    // Converting a double outside int's range is undefined, so it is clamped first; the cast then
    // drops the fraction, 2.9 giving 2.
    const double clamped =
        std::clamp(number, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return static_cast<int>(clamped);
}

RemoteAssetBundleData DataOf(const Json& entry) {
    RemoteAssetBundleData data;
    if (!entry.is_object()) return data;
    data.manifest = TextOf(entry.value("manifest", Json()));
    const auto list = entry.value("bundles", Json());
    if (!list.is_array()) return data;
    data.bundles.emplace();
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        data.bundles->push_back({TextOf(item.value("name", Json())), TextOf(item.value("bundleUri", Json())),
                                 TextOf(item.value("requiredAsset", Json())), TextOf(item.value("version", Json())),
                                 PriorityOf(item.value("loadPriority", Json()))});
    }
    return data;
}

}  // namespace

std::optional<RemoteAssetBundleCatalog> RemoteAssetBundleCatalog::Parse(const std::string& text, std::string& why) {
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so both failures share the branch below.
    const auto parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        why = "RemoteAssetBundles is not a JSON object";
        return std::nullopt;
    }
    RemoteAssetBundleCatalog catalog;
    catalog.AndroidBundles = DataOf(parsed.value("AndroidBundles", Json()));
    catalog.IOSBundles = DataOf(parsed.value("IOSBundles", Json()));
    catalog.WindowsBundles = DataOf(parsed.value("WindowsBundles", Json()));
    catalog.MacBundles = DataOf(parsed.value("MacBundles", Json()));
    catalog.LinuxBundles = DataOf(parsed.value("LinuxBundles", Json()));
    return catalog;
}

const std::vector<RemoteAssetBundle>& RemoteAssetBundleHandler::bundles() const {
    static const std::vector<RemoteAssetBundle> none;
    return catalog.AndroidBundles.bundles ? *catalog.AndroidBundles.bundles : none;
}

bool RemoteAssetBundleHandler::IsBlank() const { return manifest().empty() || bundles().empty(); }

std::pair<int, int> RemoteAssetBundleHandler::GetPriorityRange() const {
    if (bundles().empty()) return {99, 99};
    int min = std::numeric_limits<int>::max(), max = std::numeric_limits<int>::min();
    for (const auto& bundle : bundles()) {
        min = std::min(min, bundle.loadPriority);
        max = std::max(max, bundle.loadPriority);
    }
    // Priorities 120 and 150 give 99 to 150; -5 and -3 give -5 to 0.
    min = std::min(min, 99);
    max = std::max(max, 0);
    return {min, std::max(max, min)};
}

std::vector<int> RemoteAssetBundleHandler::PrioritiesToWalk() const {
    const auto [min, max] = GetPriorityRange();
    std::vector<int> walk;
    // Widened because max - min can overflow an int. As min is at most 99, p cannot overflow in
    // the loop either.
    if (static_cast<long long>(max) - min <= kWalkedRange) {
        for (int p = min; p <= max; ++p) walk.push_back(p);
        return walk;
    }
    // The bounds are walked even when no bundle has them: priorities 150 and 400 give 99, 150,
    // 400.
    std::set<int> present{min, max};
    for (const auto& bundle : bundles()) present.insert(bundle.loadPriority);
    for (int p : present)
        if (p >= min && p <= max) walk.push_back(p);
    return walk;
}

}  // namespace StandardModule
