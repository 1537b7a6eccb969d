/*
 * Turns each analytics event into a row of the shared EventStore, with its parameters flattened to
 * JSON on the calling thread, and answers id requests from the settings store before returning.
 */
#include "services/AnalyticsService.h"

#include "services/EventStore.h"

namespace services {

using Slot = ServiceInstance<AnalyticsService, LocalAnalyticsService>;
std::shared_ptr<AnalyticsService> AnalyticsService::Instance() { return Slot::Get(); }
void AnalyticsService::SetInstance(std::shared_ptr<AnalyticsService> service) { Slot::Set(std::move(service)); }

void LocalAnalyticsService::LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
    EventStore::Instance()->Append(kReceiver, std::string(name), ToJson(parameters));
}

void LocalAnalyticsService::GetAppInstanceId(IdCallback done) { done(StoredRandomId(kIdKey), ""); }

}  // namespace services
