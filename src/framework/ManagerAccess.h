#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
    // Remote values (their registered defaults until configuration is applied).
    virtual bool LogsEventsToMonitoring() const = 0;  // LogEventsToMonitoring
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
