#pragma once
#include <functional>
#include <string>

namespace StandardModule {

// Posts to the monitoring backend (/services/monitoringBaseUrl of the deployment settings). Each call
// starts a routine and returns at once; callbacks run on the main thread. Posts never retry. Each has
// a time-out, and at most kMaxInFlight run at once (more are refused as failures), so a dead backend
// cannot pile requests up. With no backend address set, nothing is sent.
class MoskNetworkUtils {
public:
    static constexpr int kMaxInFlight = 8;
    static constexpr double kTimeoutSeconds = 5;
    static constexpr const char* kEventPath = "/api/trackEvent";
    static constexpr const char* kAlertPath = "/api/alert";

    using Callback = std::function<void(bool sent)>;
    static void SendPost(const std::string& url, const std::string& jsonPayload, Callback callback);
    static void YeetEventToMonitoringDb(const std::string& eventName);
    static void YeetMessageToAlertsChannel(const std::string& msg);

    // {"data": {"game", "os", "event", "version", "language"}} and the same with "message".
    static std::string EventBody(const std::string& eventName);
    static std::string AlertBody(const std::string& msg);
    static std::string BaseUrl();
    static int InFlight();
};

}  // namespace StandardModule
