#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/ServiceInstance.h"

namespace services {

// The install-attribution SDK as the game sees it: its device id and the events it is told about.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    // May answer before returning; may throw.
    virtual void GetDeviceId(std::function<void(std::string id)> done) = 0;
    virtual void TrackEvent(std::string_view name, std::string_view jsonPayload) = 0;

    static std::shared_ptr<AttributionService> Instance();
    static void SetInstance(std::shared_ptr<AttributionService> service);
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
