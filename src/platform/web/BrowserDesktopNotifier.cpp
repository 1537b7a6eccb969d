// The browser has no session bus: the desktop notifier there reports no service, so reminders stay in the
// schedule (shown by the page's next start, as with a desktop that runs no notification service).
#include "services/DesktopNotifier.h"
#include "services/ServiceInstance.h"

namespace services {

using Slot = ServiceInstance<DesktopNotifier, DBusDesktopNotifier>;

std::shared_ptr<DesktopNotifier> DesktopNotifier::Instance() { return Slot::Get(); }
void DesktopNotifier::SetInstance(std::shared_ptr<DesktopNotifier> service) { Slot::Set(std::move(service)); }

std::optional<uint32_t> DBusDesktopNotifier::Show(const Message&) { return std::nullopt; }
void DBusDesktopNotifier::Close(uint32_t) {}

}  // namespace services
