/*
 * Answers the attribution and consent calls with fixed replies, a stored id and the event store.
 * The virtual calls depend on which instance Slot holds; the static consent, start and attribution
 * calls never consult it. The one piece of state here is the asked flag, through which a consent
 * request changes the status reported later.
 */
#include "services/AttributionService.h"

#include <atomic>

#include "engine/base/Debug.h"
#include "services/AnalyticsParameter.h"
#include "services/EventStore.h"

namespace services {

namespace {
// Held in memory only, so each run begins at NotDetermined. Atomic, so one thread may ask while
// another reads the status.
std::atomic<bool> asked{false};
}

using Slot = ServiceInstance<AttributionService, LocalAttributionService>;
std::shared_ptr<AttributionService> AttributionService::Instance() { return Slot::Get(); }
void AttributionService::SetInstance(std::shared_ptr<AttributionService> service) { Slot::Set(std::move(service)); }

void LocalAttributionService::GetDeviceId(std::function<void(std::string id)> done) { done(StoredRandomId(kIdKey)); }

void LocalAttributionService::TrackEvent(std::string_view name, std::string_view jsonPayload) {
    // The views are copied because the row may be written after this call returns.
    EventStore::Instance()->Append(kReceiver, std::string(name), std::string(jsonPayload));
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

void AttributionService::GetAttributionData(const std::function<void(const std::string& data)>& done) {
    if (done) done(R"({"status":"organic"})");
}
std::string AttributionService::AdvertisingIdentifier() { return {}; }

}  // namespace services
