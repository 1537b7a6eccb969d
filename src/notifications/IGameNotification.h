#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "services/UtcTicks.h"

namespace StandardModule {

// One notification as the platform adapter makes it. The delivery time is an absolute instant.
class IGameNotification {
public:
    using TimePoint = services::UtcTicks::TimePoint;
    virtual ~IGameNotification() = default;

    std::optional<int32_t> Id;
    std::string Title, Body, Subtitle, Data;
    std::string Group;  // the channel id
    std::optional<int32_t> BadgeNumber;
    bool ShouldAutoCancel = false;
    std::optional<TimePoint> DeliveryTime;
    std::string SmallIcon, LargeIcon;
    std::optional<engine::Color> NotificationIconColor;

    virtual bool Scheduled() const = 0;
};

}  // namespace StandardModule
