#pragma once
#include <string>

namespace StandardModule {

// Store links for updating and rating, chosen by the installer package that installed the app
// (/app/installerPackage of the deployment settings; an unknown or missing one means the first store).
class StoreLinks {
public:
    static std::string GetStoreName();
    static std::string GetStoreName(const std::string& installerPackage);
    // The computed link, unless a configured one (the remote "gameLink" / the update link setting)
    // is set and differs: that one wins, and the difference is logged. A computed link that cannot be
    // opened on this platform (a store app's own scheme) gives way to the web page /app/storePageUrl,
    // empty when none is set.
    static std::string GetGameRatingLink(const std::string& gameRatingLink = "");
    static std::string GetUpdateGameLink(const std::string& updateGameLink = Configured());
    // The link prefix of a store followed by the app identifier, or the Apple store's web address.
    static std::string ComputedLink(const std::string& storeName, bool forRating);

private:
    static std::string Configured();
};

}  // namespace StandardModule
