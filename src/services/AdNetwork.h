#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class WebRequest;
}

namespace services {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* ToString(AdFormat format);  // "banner", "interstitial", "rewarded"

// What an ad request came back with.
struct AdLoadResult {
    bool loaded = false;
    std::string error;    // why not, when not loaded ("no fill", a failure)
    double revenue = 0;   // USD the impression pays
    std::string network;  // the paying network
};

// The simulated ad network's settings: how long a load takes, how often a request is filled and how
// often it fails outright, what an impression pays, and an optional server that answers instead.
struct AdNetworkSettings {
    double loadDelaySeconds = 1.5;
    double fillRate = 0.9;
    double failureRate = 0.05;
    double revenueMin = 0.002, revenueMax = 0.02;
    std::string networkName = "SimulatedNetwork";
    std::string serverUrl;  // GET serverUrl/ads/<format>?unit=ID answers {"fill", "revenue", "network"}
    double serverTimeoutSeconds = 5;
};

// The ad network behind the mediation layer. Answers arrive through Update, called once per frame on the
// main thread; nothing here ever blocks a frame.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void Load(AdFormat format, const std::string& unitId, std::function<void(AdLoadResult)> done) = 0;
    virtual void Update(double nowSeconds) = 0;
};

class SimulatedAdNetwork : public AdNetwork {
public:
    explicit SimulatedAdNetwork(AdNetworkSettings settings, uint32_t seed = std::random_device{}());
    void Initialize(std::function<void()> done) override;
    void Load(AdFormat format, const std::string& unitId, std::function<void(AdLoadResult)> done) override;
    void Update(double nowSeconds) override;
    const AdNetworkSettings& settings() const { return settings_; }
    // A server's answer body: {"fill": bool, "revenue": number, "network": string}.
    static AdLoadResult ParseServerAnswer(const std::string& body);

private:
    struct Pending {
        double readyAt = 0;
        std::function<void(AdLoadResult)> done;
        AdLoadResult result;
        std::shared_ptr<engine::WebRequest> request;  // when a server answers
    };
    AdLoadResult Draw();
    static AdLoadResult FromServer(const engine::WebRequest& request);

    AdNetworkSettings settings_;
    std::mt19937 random_;
    std::vector<Pending> pending_;
    std::function<void()> initialized_;
    double now_ = 0;
};

}  // namespace services
