#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdPanel.h"
#include "ads/AdUnitSettings.h"
#include "engine/core/ObjectRef.h"
#include "services/AdNetwork.h"

namespace StandardModule {

class MediationAdEventListener;

// The ad-mediation layer: one object over the ad network, holding at most one loaded ad per format and
// showing it as an in-game panel. Its events go to the MediationAdEventListener of the scene (made here
// when none exists). Loads never wait: their answers come in later frames.
class MediationController {
public:
    struct Config {
        std::string bannerUnit, interstitialUnit, rewardedUnit;
        BannerAdPosition bannerPosition = BannerAdPosition::Bottom;
        engine::Color bannerBackground{0, 0, 0, 0};
    };

    MediationController(std::shared_ptr<services::AdNetwork> network, AdUnitSettings settings);
    ~MediationController();

    // Initialises the network; done runs once it reports so (a later frame).
    void Initialize(Config config, std::function<void()> done);
    bool IsInitialized() const { return initialized_; }
    const Config& config() const { return config_; }
    MediationAdEventListener* Listener();

    // Asks for an ad of the format unless one is loaded or on its way.
    void Load(services::AdFormat format);
    bool IsReady(services::AdFormat format) const { return loaded_[Index(format)].has_value(); }
    // Shows the loaded interstitial or rewarded ad; false (a display failure) when none is loaded or
    // no panel can be shown. onReward runs once, when a rewarded ad was watched to the end.
    bool Show(services::AdFormat format);
    // Loads a banner and shows it as it arrives; hidden ones load but stay hidden.
    void CreateBanner();
    void SetBannerHidden(bool hidden);
    void DestroyBanner();
    bool IsBannerShowing() const;

    // Once per frame: the network's answers.
    void Update();

private:
    struct Loaded {
        std::string unitId, network;
        double revenue = 0;
    };
    static size_t Index(services::AdFormat format) { return static_cast<size_t>(format); }
    const std::string& UnitOf(services::AdFormat format) const;
    void OnLoaded(services::AdFormat format, const std::string& unitId, const services::AdLoadResult& result);
    AdPanel::Content NetworkContent(services::AdFormat format, const Loaded& ad) const;

    std::shared_ptr<services::AdNetwork> network_;
    AdUnitSettings settings_;
    Config config_;
    bool initialized_ = false;
    std::array<std::optional<Loaded>, 3> loaded_;
    std::array<bool, 3> loading_{};
    engine::ObjectRef<MediationAdEventListener> listener_;
    engine::ObjectRef<AdPanel> banner_;
    bool bannerHidden_ = false;
};

}  // namespace StandardModule
