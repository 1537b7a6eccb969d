#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notifications/GameNotificationChannel.h"
#include "notifications/IGameNotificationsPlatform.h"
#include "services/DesktopNotifier.h"
#include "services/NotificationSchedule.h"

namespace StandardModule {

// The desktop's local notifications: scheduled notifications wait in the data folder's schedule and the
// desktop notification service shows them when due, by the running game (Deliver) or, with the game
// closed, by `lexigrid notifications --deliver-due`. A notification that arrives while the game is in
// front is also raised as received.
class DesktopNotificationsPlatform : public IGameNotificationsPlatform {
public:
    DesktopNotificationsPlatform(services::NotificationSchedule schedule,
                                 std::shared_ptr<services::DesktopNotifier> notifier);

    std::string DefaultChannelId;

    void RegisterChannel(const GameNotificationChannel& channel);
    const std::vector<GameNotificationChannel>& channels() const { return channels_; }

    std::unique_ptr<IGameNotification> CreateNotification() override;
    void ScheduleNotification(IGameNotification& notification) override;
    void CancelNotification(int32_t id) override;
    void DismissNotification(int32_t id) override;
    void CancelAllScheduledNotifications() override;
    void DismissAllDisplayedNotifications() override;
    IGameNotification* GetLastNotification() override { return nullptr; }  // the desktop opens no app from one
    void OnForeground() override { inFront_ = true; }
    void OnBackground() override { inFront_ = false; }

    // Shows what is due at nowTicks (trusted UTC time).
    void Deliver(int64_t nowTicks);

    const services::NotificationSchedule& schedule() const { return schedule_; }

private:
    services::NotificationSchedule schedule_;
    std::shared_ptr<services::DesktopNotifier> notifier_;
    std::vector<GameNotificationChannel> channels_;
    bool inFront_ = true;
};

}  // namespace StandardModule
