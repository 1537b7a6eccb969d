#pragma once
#include <optional>
#include <string>

#include "foundation/AbstractSingleton.h"

namespace StandardModule {

// The analytics service's app-instance id and the one-time install achievement sent for each id.
// Main thread only.
class AnalyticsInstance : public AbstractSingleton<AnalyticsInstance> {
public:
    static constexpr const char* kStoredIdKey = "analyticsInstanceId";

    std::string analyticsId;

    // Asks the analytics service for the id; OnGetAnalyticsId gets the answer on the main thread.
    void GetAnalyticsInstanceIdAsync();
    void OnGetAnalyticsId(const std::optional<std::string>& id, const std::string& error);
    // Sends "Achievement" (counter "app_launch", type = the id) unless it was sent for this id already.
    void SendAchievementEvent();

private:
    friend class AbstractSingleton<AnalyticsInstance>;
    AnalyticsInstance() = default;
};

}  // namespace StandardModule
