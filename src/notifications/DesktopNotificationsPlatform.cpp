/*
 * Carries notifications between the game's notification objects and the schedule.
 * ScheduleNotification copies one into a schedule entry; Deliver shows the due entries through the
 * notifier and, while the game is in front, raises each again as received. Cancelling acts on the
 * schedule, dismissing on what is already displayed. The constructor loads the schedule, so it is
 * read before any other method uses it.
 */
#include "notifications/DesktopNotificationsPlatform.h"

#include <algorithm>

#include "services/NotificationDelivery.h"
#include "services/UtcTicks.h"

namespace StandardModule {
namespace {

class DesktopGameNotification : public IGameNotification {
public:
    bool scheduled = false;
    bool Scheduled() const override { return scheduled; }
};

}  // namespace

DesktopNotificationsPlatform::DesktopNotificationsPlatform(services::NotificationSchedule schedule,
                                                           std::shared_ptr<services::DesktopNotifier> notifier)
    : schedule_(std::move(schedule)), notifier_(std::move(notifier)) {
    schedule_.Load();
}

void DesktopNotificationsPlatform::RegisterChannel(const GameNotificationChannel& channel) {
    // Registering an id again replaces the earlier channel and moves it to the end, so ids stay
    // unique.
    std::erase_if(channels_, [&](const auto& c) { return c.Id == channel.Id; });
    channels_.push_back(channel);
}

std::unique_ptr<IGameNotification> DesktopNotificationsPlatform::CreateNotification() {
    auto notification = std::make_unique<DesktopGameNotification>();
    notification->Group = DefaultChannelId;
    return notification;
}

void DesktopNotificationsPlatform::ScheduleNotification(IGameNotification& notification) {
    services::ScheduledNotification entry;
    // An unset Id goes in as 0. The id that Add returns is written back below, and that is the one
    // to cancel or dismiss by.
    entry.id = notification.Id.value_or(0);
    entry.title = notification.Title;
    entry.body = notification.Body;
    entry.subtitle = notification.Subtitle;
    entry.data = notification.Data;
    entry.group = notification.Group.empty() ? DefaultChannelId : notification.Group;
    entry.deliveryTicks =
        services::UtcTicks::FromTimePoint(notification.DeliveryTime.value_or(services::UtcTicks::DeviceNow()));
    entry.smallIcon = notification.SmallIcon;
    entry.largeIcon = notification.LargeIcon;
    notification.Id = schedule_.Add(std::move(entry));
    // The flag belongs to this file's own class, so another implementation of the interface is
    // scheduled but not marked.
    if (auto* desktop = dynamic_cast<DesktopGameNotification*>(&notification)) desktop->scheduled = true;
}

void DesktopNotificationsPlatform::CancelNotification(int32_t id) { schedule_.Cancel(id); }

void DesktopNotificationsPlatform::DismissNotification(int32_t id) {
    // The schedule translates the game's id into the desktop's own; when it has none, there is
    // nothing to close.
    if (const auto desktopId = schedule_.TakeDisplayed(id)) notifier_->Close(*desktopId);
}

void DesktopNotificationsPlatform::CancelAllScheduledNotifications() { schedule_.CancelAll(); }

void DesktopNotificationsPlatform::DismissAllDisplayedNotifications() {
    for (const auto& shown : schedule_.TakeAllDisplayed()) notifier_->Close(shown.desktopId);
}

void DesktopNotificationsPlatform::Deliver(int64_t nowTicks) {
    for (const auto& shown : services::NotificationDelivery::DeliverDue(schedule_, *notifier_, nowTicks)) {
        // The entry has been through DeliverDue by now; with the game not in front only the event
        // is skipped.
        if (!inFront_) continue;
        DesktopGameNotification received;
        received.Id = shown.id;
        received.Title = shown.title;
        received.Body = shown.body;
        received.Subtitle = shown.subtitle;
        received.Data = shown.data;
        received.Group = shown.group;
        received.DeliveryTime = services::UtcTicks::ToTimePoint(shown.deliveryTicks);
        received.SmallIcon = shown.smallIcon;
        received.LargeIcon = shown.largeIcon;
        // received lives for one pass of the loop, so a listener must copy what it wants to keep.
        NotificationReceived.Invoke(received);
    }
}

}  // namespace StandardModule
