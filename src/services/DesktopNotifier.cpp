/*
 * Shows and closes desktop notifications over D-Bus. Each Show or Close opens its own session bus
 * connection, builds one request, sends it through Call and releases everything before returning,
 * so no connection is kept between calls. The id returned by Show is all that links a notification
 * to a later Close.
 */
#include "services/DesktopNotifier.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <systemd/sd-bus.h>

#include "engine/base/Debug.h"
#include "services/ServiceInstance.h"

namespace services {
namespace {

using Slot = ServiceInstance<DesktopNotifier, DBusDesktopNotifier>;

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr uint64_t kTimeoutUsec = 1'000'000;

// The session bus, or null when there is none (a console, a service without a session).
sd_bus* OpenSessionBus() {
    // sd-bus finds the user's bus through one of these two variables; with neither set there is
    // nothing to try.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("XDG_RUNTIME_DIR")) return nullptr;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return bus;
}

// Calls a method of the notification service without activating one; the reply, or null.
sd_bus_message* Call(sd_bus* bus, sd_bus_message* request, const char* what) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    sd_bus_message_set_auto_start(request, 0);
    if (sd_bus_call(bus, request, kTimeoutUsec, &error, &reply) < 0) {
        engine::Debug::LogWarning(std::string("[DesktopNotifier] ") + what +
                                  " failed: " + (error.message ? error.message : "no answer"));
        // The reply is null on every failure, so callers need one test, and they own a reply that
        // is not null.
        reply = nullptr;
    }
    // Freed only after the warning, since error.message belongs to it.
    sd_bus_error_free(&error);
    return reply;
}

}  // namespace

std::shared_ptr<DesktopNotifier> DesktopNotifier::Instance() { return Slot::Get(); }
void DesktopNotifier::SetInstance(std::shared_ptr<DesktopNotifier> service) { Slot::Set(std::move(service)); }

std::optional<uint32_t> DBusDesktopNotifier::Show(const Message& message) {
    sd_bus* bus = OpenSessionBus();
    if (!bus) {
        static std::once_flag told;  // said once: the reminder stays pending and is tried again
        std::call_once(told, [] { engine::Debug::Log("[DesktopNotifier] No session bus: reminders wait for one."); });
        return std::nullopt;
    }
    std::optional<uint32_t> id;
    sd_bus_message* request = nullptr;
    // In the signature, 0u is the id to replace (none), the two zeros are the lengths of the empty
    // action and hint arrays, and -1 leaves the expiry time to the service.
    if (sd_bus_message_new_method_call(bus, &request, kService, kPath, kService, "Notify") >= 0 &&
        sd_bus_message_append(request, "susssasa{sv}i", message.appName.c_str(), 0u, message.icon.c_str(),
                              message.title.c_str(), message.body.c_str(), 0, 0, -1) >= 0) {
        if (sd_bus_message* reply = Call(bus, request, "Notify")) {
            uint32_t value = 0;
            // A reply that does not hold a uint32 leaves id empty, which the caller sees as not
            // shown.
            if (sd_bus_message_read(reply, "u", &value) >= 0) id = value;
            sd_bus_message_unref(reply);
        }
    }
    // Reached on failure too: unref accepts null, so a request that was never created needs no
    // separate path.
    sd_bus_message_unref(request);
    sd_bus_flush_close_unref(bus);
    return id;
}

void DBusDesktopNotifier::Close(uint32_t desktopId) {
    sd_bus* bus = OpenSessionBus();
    if (!bus) return;
    sd_bus_message* request = nullptr;
    if (sd_bus_message_new_method_call(bus, &request, kService, kPath, kService, "CloseNotification") >= 0 &&
        sd_bus_message_append(request, "u", desktopId) >= 0)
        if (sd_bus_message* reply = Call(bus, request, "CloseNotification")) sd_bus_message_unref(reply);
    sd_bus_message_unref(request);
    sd_bus_flush_close_unref(bus);
}

}  // namespace services
