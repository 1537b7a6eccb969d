#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/ServiceInstance.h"

namespace services {

// The install-attribution SDK and the platform's tracking consent as the game sees them: its device id
// and the events it is told about, and, class-wide, the SDK's start and the consent prompt, answered
// as a device without them answers: consent is "not determined" only until asked, then "denied"; the
// install attribution is that of an organic install (no campaign brought the player).
class AttributionService {
public:
    virtual ~AttributionService() = default;
    // May answer before returning; may throw.
    virtual void GetDeviceId(std::function<void(std::string id)> done) = 0;
    virtual void TrackEvent(std::string_view name, std::string_view jsonPayload) = 0;

    static std::shared_ptr<AttributionService> Instance();
    static void SetInstance(std::shared_ptr<AttributionService> service);

    enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    static TrackingStatus TrackingAuthorizationStatus();
    static void RequestTrackingAuthorization();
    // Starts the SDK (logged); the answer says the attribution was retrieved, with no data.
    static void Start(const std::string& appGuid, bool requestAtt);
    // The install attribution as the SDK retrieved it (a JSON text), passed to done before returning.
    static void GetAttributionData(const std::function<void(const std::string& data)>& done);
    static std::string AdvertisingIdentifier();  // empty: none on this device
};

// Local stand-in: events go to the event store as receiver "attribution"; the id is made once and kept.
class LocalAttributionService : public AttributionService {
public:
    static constexpr const char* kReceiver = "attribution";
    static constexpr const char* kIdKey = "attribution.deviceId";
    void GetDeviceId(std::function<void(std::string id)> done) override;
    void TrackEvent(std::string_view name, std::string_view jsonPayload) override;
};

}  // namespace services
