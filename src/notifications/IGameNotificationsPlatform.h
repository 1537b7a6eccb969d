#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/Event.h"
#include "notifications/IGameNotification.h"

namespace StandardModule {

// The platform's local-notification service behind the manager.
class IGameNotificationsPlatform {
public:
    virtual ~IGameNotificationsPlatform() = default;

    // A notification arrived while the app is in front.
    engine::Event<IGameNotification&> NotificationReceived;

    virtual std::unique_ptr<IGameNotification> CreateNotification() = 0;
    // Schedules it; one without an Id gets one.
    virtual void ScheduleNotification(IGameNotification& notification) = 0;
    virtual void CancelNotification(int32_t id) = 0;
    virtual void DismissNotification(int32_t id) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void DismissAllDisplayedNotifications() = 0;
    // The notification the app was opened from, or null.
    virtual IGameNotification* GetLastNotification() = 0;
    virtual void OnForeground() = 0;
    virtual void OnBackground() = 0;
};

}  // namespace StandardModule
