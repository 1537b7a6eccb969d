#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/AnalyticsParameter.h"
#include "services/ServiceInstance.h"

namespace services {

// The analytics service as the game sees it: events with typed parameters and the app-instance id.
class AnalyticsService {
public:
    using IdCallback = std::function<void(std::optional<std::string> id, std::string error)>;
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
    // The id, or none and an error text; may answer before returning.
    virtual void GetAppInstanceId(IdCallback done) = 0;

    static std::shared_ptr<AnalyticsService> Instance();
    static void SetInstance(std::shared_ptr<AnalyticsService> service);
};

// Local stand-in: events go to the event store as receiver "analytics"; the id is made once and kept.
class LocalAnalyticsService : public AnalyticsService {
public:
    static constexpr const char* kReceiver = "analytics";
    static constexpr const char* kIdKey = "analytics.appInstanceId";
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override;
    void GetAppInstanceId(IdCallback done) override;
};

}  // namespace services
