#pragma once
#include <cstdint>
#include <vector>

#include "services/DesktopNotifier.h"
#include "services/NotificationSchedule.h"

namespace services {

// Shows the schedule's due notifications on the desktop, earliest first, and records each as displayed.
// One the desktop service does not take (none runs) stays pending for the next attempt.
class NotificationDelivery {
public:
    static constexpr const char* kDesktopIcon = "lexigrid";  // the installed icon of the desktop entry

    static std::vector<ScheduledNotification> DeliverDue(NotificationSchedule& schedule, DesktopNotifier& notifier,
                                                         int64_t nowTicks);
};

}  // namespace services
