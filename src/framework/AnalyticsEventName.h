#pragma once
#include <string>

namespace StandardModule {

// Maps the game's event names to the analytics service's predefined events.
class AnalyticsEventName {
public:
    // The predefined event for a known name once the remote services' dependency check has answered;
    // every other name, and every name before that, passes unchanged.
    static std::string GetAnalyticsEventFromAttributionEvent(const std::string& standardEventType);
};

}  // namespace StandardModule
