#pragma once
#include <cstdint>
#include <string>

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

    static ManagerAccess* Current();
    static void Register(ManagerAccess* manager);    // the manager at creation
    static void Unregister(ManagerAccess* manager);  // and at destruction
};

}  // namespace StandardModule
