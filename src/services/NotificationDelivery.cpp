/*
 * Moves due notifications from the schedule to the desktop. TakeDue removes them from the pending
 * list first; each is then either recorded under its desktop id or added back.
 */
#include "services/NotificationDelivery.h"

#include "engine/base/Debug.h"
#include "engine/core/Application.h"

namespace services {

std::vector<ScheduledNotification> NotificationDelivery::DeliverDue(NotificationSchedule& schedule,
                                                                    DesktopNotifier& notifier, int64_t nowTicks) {
    std::vector<ScheduledNotification> delivered;
    // TakeDue returns a separate vector, so Add may change the pending list during this loop.
    for (auto& notification : schedule.TakeDue(nowTicks)) {
        const auto desktopId =
            notifier.Show({engine::Application::productName(), kDesktopIcon, notification.title, notification.body});
        if (!desktopId) {
            schedule.Add(notification);  // kept under its id until a desktop service takes it
            continue;
        }
        schedule.MarkDisplayed(notification.id, *desktopId);
        engine::Debug::Log("[NotificationDelivery] Shown: " + notification.title + " - " + notification.body);
        // Moved last, because the lines above still read its fields.
        delivered.push_back(std::move(notification));
    }
    return delivered;
}

}  // namespace services
