#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace StandardModule {

// What the app services read from the framework manager. The manager registers itself while it
// exists; with none registered, Current() is null and callers act as the "no manager" case.
class ManagerAccess {
public:
    virtual ~ManagerAccess() = default;

    // remoteConfigInitialized is Success.
    virtual bool RemoteConfigSucceeded() const = 0;
    // The remote services' dependency check has answered.
    virtual bool DependencyCheckCompleted() const = 0;
    virtual std::string ExperimentSummary() const = 0;  // rConfigInfo
    // The server's value of a remote key once the active values were copied into the fields in this
    // app run; nothing before, offline, or when the server sent none (RemoteValues reads it).
    virtual std::optional<nlohmann::json> RemoteValue(const std::string& key) const = 0;
    // An experiment's value: nothing for a name no experiment maps, or offline when no earlier run
    // cached one.
    virtual std::optional<int32_t> ExperimentValue(const std::string& name) const = 0;
    // EventSendProbability[eventName], 1 when absent.
    virtual double SendProbability(const std::string& eventName) const = 0;
    // What the reminders are made of: the loading tips and the time-of-day switches.
    struct ReminderValues {
        std::vector<std::string> tips;
        bool showNightNotifs = false, showEveningNotifs = false, showLunchNotifs = false;
    };
    virtual ReminderValues Reminders() const { return {}; }

    static ManagerAccess* Current();
    static void Register(ManagerAccess* manager);    // the manager at creation
    static void Unregister(ManagerAccess* manager);  // and at destruction
};

}  // namespace StandardModule
