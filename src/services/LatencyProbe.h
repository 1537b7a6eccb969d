#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace services {

// The network latency probe: a timed TCP connect to host:port on a worker. A probe that cannot
// connect (no address, refused, unreachable, time-out) finishes as failed, which start-up reads as
// an infinitely slow network.
class LatencyProbe {
public:
    struct Target {
        std::string host;
        int port = 0;
    };
    // "/services/latencyProbe" ("host:port") of the deployment settings, else the host and port of the
    // remote-configuration address; nothing when neither is set.
    static std::optional<Target> ConfiguredTarget(const std::string& remoteConfigUrl);
    // "http://host:port/path" -> host and port (80/443 by scheme); nothing when it has no host.
    static std::optional<Target> TargetOfUrl(const std::string& url);

    // Starts at once; with no target it is finished and failed before it returns.
    static std::shared_ptr<LatencyProbe> Start(std::optional<Target> target, int timeoutMs = 2000);

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    bool succeeded() const { return succeeded_.load(); }
    // Milliseconds the connect took (monotonic clock); meaningful when done.
    double elapsedMs() const { return elapsedMs_.load(); }

private:
    void Run(Target target, int timeoutMs);
    std::atomic<bool> done_{false};
    std::atomic<bool> succeeded_{false};
    std::atomic<double> elapsedMs_{0};
};

}  // namespace services
