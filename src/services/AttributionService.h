#pragma once
#include <functional>
#include <string>

namespace services {

// The install-attribution SDK and the platform's tracking consent, as a device without them answers:
// consent is "not determined" only until asked, then "denied"; no attribution data ever arrives.
class AttributionService {
public:
    enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    static TrackingStatus TrackingAuthorizationStatus();
    static void RequestTrackingAuthorization();
    // Starts the SDK (logged); the answer says the attribution was retrieved, with no data.
    static void Start(const std::string& appGuid, bool requestAtt);
    static bool HasAttributionData();
    static std::string AdvertisingIdentifier();  // empty: none on this device
};

}  // namespace services
