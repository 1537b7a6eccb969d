#include "services/AttributionService.h"

#include "services/AnalyticsParameter.h"
#include "services/EventStore.h"

namespace services {

using Slot = ServiceInstance<AttributionService, LocalAttributionService>;
std::shared_ptr<AttributionService> AttributionService::Instance() { return Slot::Get(); }
void AttributionService::SetInstance(std::shared_ptr<AttributionService> service) { Slot::Set(std::move(service)); }

void LocalAttributionService::GetDeviceId(std::function<void(std::string id)> done) { done(StoredRandomId(kIdKey)); }

void LocalAttributionService::TrackEvent(std::string_view name, std::string_view jsonPayload) {
    EventStore::Instance()->Append(kReceiver, std::string(name), std::string(jsonPayload));
}

}  // namespace services
