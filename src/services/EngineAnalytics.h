#pragma once
#include <memory>
#include <string_view>

#include "services/AnalyticsParameter.h"
#include "services/ServiceInstance.h"

namespace services {

// The engine's own analytics service: custom events with a parameter dictionary.
class EngineAnalytics {
public:
    virtual ~EngineAnalytics() = default;
    virtual void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;

    static std::shared_ptr<EngineAnalytics> Instance();
    static void SetInstance(std::shared_ptr<EngineAnalytics> service);
};

// Local stand-in: events go to the event store as receiver "engine".
class LocalEngineAnalytics : public EngineAnalytics {
public:
    static constexpr const char* kReceiver = "engine";
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override;
};

}  // namespace services
