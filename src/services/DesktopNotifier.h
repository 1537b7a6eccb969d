#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace services {

// The desktop's notification service: shows a notification and takes it away again. Tests replace it.
class DesktopNotifier {
public:
    struct Message {
        std::string appName, icon, title, body;
    };
    virtual ~DesktopNotifier() = default;
    // The id the service gave the shown notification; none when no service runs or it refused.
    virtual std::optional<uint32_t> Show(const Message& message) = 0;
    virtual void Close(uint32_t desktopId) = 0;

    static std::shared_ptr<DesktopNotifier> Instance();
    static void SetInstance(std::shared_ptr<DesktopNotifier> service);
};

// org.freedesktop.Notifications on the user's session bus, when one runs. Calls never ask the bus to
// start a notification daemon (no outside program is launched for us) and wait at most a second.
class DBusDesktopNotifier : public DesktopNotifier {
public:
    std::optional<uint32_t> Show(const Message& message) override;
    void Close(uint32_t desktopId) override;
};

}  // namespace services
