/*
 * Forwards each custom event to the shared EventStore as a row tagged with its receiver, turning
 * the parameters into JSON before the row is queued.
 */
#include "services/EngineAnalytics.h"

#include "services/EventStore.h"

namespace services {

using Slot = ServiceInstance<EngineAnalytics, LocalEngineAnalytics>;
std::shared_ptr<EngineAnalytics> EngineAnalytics::Instance() { return Slot::Get(); }
void EngineAnalytics::SetInstance(std::shared_ptr<EngineAnalytics> service) { Slot::Set(std::move(service)); }

void LocalEngineAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    EventStore::Instance()->Append(kReceiver, std::string(name), ToJson(parameters));
}

}  // namespace services
