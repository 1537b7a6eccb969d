/*
 * Picks the store that installed the app and builds the link the player follows to update or rate
 * it. The installer package selects a store name, and the name selects a link prefix or a
 * configured web address. A link this platform cannot open is swapped for a web page, and a
 * configured link that differs from the result replaces it. The functions keep no state: settings
 * are looked up again on each call.
 */
#include "framework/StoreLinks.h"

#include <string_view>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "services/UrlOpener.h"

namespace StandardModule {
namespace {

struct Store {
    std::string_view installer, name, prefix;
};

// The first entry doubles as the fallback for unknown installers, so its position matters. The
// last has an empty prefix because its links come from the settings.
constexpr Store kStores[] = {
    {"com.android.vending", "Google Play", "market://details?id="},
    {"com.amazon.venezia", "Amazon Appstore", "amzn://apps/android?p="},
    {"com.sec.android.app.samsungapps", "Samsung Galaxy Apps", "samsungapps://ProductDetail/"},
    {"com.asus.appmarket", "Asus", "asusappstore://details?id="},
    {"com.microsoft.windowsstore", "Windows Store", "ms-windows-store://pdp/?ProductId="},
    {"com.nvidia.nvgamestore", "Nvidia", "nvidiashield://details?id="},
    {"com.oppo.market", "Oppo", "oppomarket://details?id="},
    {"com.lenovo.leos.appstore", "Lenovo", "lenovoappstore://details?id="},
    {"com.huawei.appmarket", "Huawei", "appmarket://details?id="},
    {"com.xiaomi.market", "Xiaomi", "miui://details?id="},
    {"com.zing.zalo", "Zalo", "zalo://store/apps/details?id="},
    {"com.apple.appstore", "Apple App Store", ""},
};

// "{id}" in a configured address becomes the store app id, "{app}" the application identifier.
std::string Fill(std::string address) {
    const std::pair<std::string, std::string> fields[] = {{"{id}", engine::AppConfig::GetString("/app/appleId")},
                                                          {"{app}", engine::Application::identifier()}};
    // The search resumes behind the inserted text, so a value that contains its own placeholder
    // cannot loop forever. For "a{id}b" and the value "77" the result is "a77b" and the search
    // goes on at index 3.
    for (const auto& [field, value] : fields)
        for (size_t at = address.find(field); at != std::string::npos; at = address.find(field, at + value.size()))
            address.replace(at, field.size(), value);
    return address;
}

// The store apps' own link schemes open nothing on a desktop, where the URL opener takes web and mail
// addresses only: there the store is a web page, the deployment's /app/storePageUrl (none by default).
std::string OpenableHere(const std::string& computed) {
    // An empty link passes through unchanged, so an unknown store does not turn into the web page.
    if (computed.empty() || services::UrlOpener::IsAllowed(computed)) return computed;
    return Fill(engine::AppConfig::GetString("/app/storePageUrl"));
}

std::string Preferred(const std::string& computed, const std::string& configured, const char* what) {
    // An empty configured link means no override, and an equal one returns early so that only a
    // real difference is logged.
    if (configured.empty() || configured == computed) return computed;
    engine::Debug::LogError(std::string("New ") + what + " got " + computed + " which is different than hardcoded " +
                            configured + ". Returning hardcoded " + configured + " instead.");
    return configured;
}

}  // namespace

std::string StoreLinks::GetStoreName(const std::string& installerPackage) {
    for (const Store& store : kStores)
        if (store.installer == installerPackage) return std::string(store.name);
    return std::string(kStores[0].name);
}

std::string StoreLinks::GetStoreName() { return GetStoreName(engine::AppConfig::GetString("/app/installerPackage")); }

std::string StoreLinks::ComputedLink(const std::string& storeName, bool forRating) {
    // Must come before the table search, which would find the empty prefix and return the bare app
    // identifier.
    if (storeName == "Apple App Store")
        return Fill(engine::AppConfig::GetString(forRating ? "/app/appleReviewUrl" : "/app/appleAppUrl"));
    for (const Store& store : kStores)
        if (store.name == storeName) return std::string(store.prefix) + engine::Application::identifier();
    // Only a rating request logs an unknown name; an update request just gets the empty link.
    if (forRating) engine::Debug::LogError("Unknown store name: " + storeName);
    return "";
}

std::string StoreLinks::GetGameRatingLink(const std::string& gameRatingLink) {
    return Preferred(OpenableHere(ComputedLink(GetStoreName(), true)), gameRatingLink, "GetGameRatingLink()");
}

std::string StoreLinks::GetUpdateGameLink(const std::string& updateGameLink) {
    return Preferred(OpenableHere(ComputedLink(GetStoreName(), false)), updateGameLink, "GetUpdateGameLink()");
}

std::string StoreLinks::Configured() { return engine::AppConfig::GetString("/app/updateGameLink"); }

}  // namespace StandardModule
