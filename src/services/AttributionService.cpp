#include "services/AttributionService.h"

#include <atomic>

#include "engine/base/Debug.h"

namespace services {

namespace {
std::atomic<bool> asked{false};
}

AttributionService::TrackingStatus AttributionService::TrackingAuthorizationStatus() {
    return asked.load() ? TrackingStatus::Denied : TrackingStatus::NotDetermined;
}

void AttributionService::RequestTrackingAuthorization() {
    engine::Debug::Log("[TrackingConsent] Consent prompt requested: no prompt on this device, answered as denied.");
    asked.store(true);
}

void AttributionService::Start(const std::string& appGuid, bool requestAtt) {
    engine::Debug::Log("[AttributionService] Start app " + appGuid + (requestAtt ? " (consent requested)" : "") +
                       ": no attribution service on this device.");
}

bool AttributionService::HasAttributionData() { return false; }
std::string AttributionService::AdvertisingIdentifier() { return {}; }

}  // namespace services
