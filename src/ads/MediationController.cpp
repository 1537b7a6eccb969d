/*
 * Carries each ad from the load request to the panel on screen. Load marks a format as on its way,
 * and OnLoaded stores the answer; a banner is put on screen there and then, while an interstitial
 * or rewarded ad stays in its slot until Show takes it out. The outcome goes to the listener,
 * which may call Load again from inside that report, so slots and flags are updated before the
 * listener is told. Nothing can be loaded until Initialize has reported back.
 */
#include "ads/MediationController.h"

#include "ads/MediationAdEventListener.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "services/CrashReportLog.h"

namespace StandardModule {

using services::AdFormat;

MediationController::MediationController(std::shared_ptr<services::AdNetwork> network, AdUnitSettings settings)
    : network_(std::move(network)), settings_(std::move(settings)) {}

MediationController::~MediationController() {
    // The listener survives scene changes and can outlive this controller. Its links are cut only
    // while they still point here, because a newer controller may have taken it over.
    if (auto* listener = listener_.get(); listener && listener->controller == this) {
        listener->controller = nullptr;
        listener->hooks = nullptr;  // the manager that owns this controller is going too
    }
    DestroyBanner();
}

MediationAdEventListener* MediationController::Listener() {
    if (auto* listener = listener_.get()) return listener;
    auto* listener = engine::FindObjectOfType<MediationAdEventListener>();
    if (!listener) {
        auto* object = engine::GameObject::Create("MediationAdEventListener");
        engine::DontDestroyOnLoad(object);
        listener = object->AddComponent<MediationAdEventListener>();
    }
    // Reached only when a listener is newly found or made, not when the cached one is returned.
    // The hooks are left for the owner to set.
    listener->controller = this;
    listener->platformName = settings_.mediationNetwork;
    listener_ = listener;
    return listener;
}

void MediationController::Initialize(Config config, std::function<void()> done) {
    // Stored first because the done callback may read the units back through config().
    config_ = std::move(config);
    Listener();
    network_->Initialize([this, done = std::move(done)] {
        // Set before done runs, because done may call Load, which refuses to work until the flag
        // is up.
        initialized_ = true;
        if (done) done();
    });
}

const std::string& MediationController::UnitOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return config_.bannerUnit;
        case AdFormat::Interstitial:
            return config_.interstitialUnit;
        case AdFormat::Rewarded:
            break;
    }
    return config_.rewardedUnit;
}

void MediationController::Load(AdFormat format) {
    // Copied and captured by value: the answer comes in a later frame and has to name the unit
    // that was asked for.
    const std::string unit = UnitOf(format);
    if (!initialized_ || unit.empty()) {
        CrashReportLog::Error(std::string("[MediationController] Cannot load ") + services::ToString(format) +
                              (initialized_ ? ": no ad unit" : ": the SDK is not initialised"));
        return;
    }
    const size_t i = Index(format);
    // A second request is dropped without a report, so callers may ask freely without starting a
    // double load.
    if (loaded_[i] || loading_[i]) return;
    loading_[i] = true;
    network_->Load(format, unit,
                   [this, format, unit](services::AdLoadResult result) { OnLoaded(format, unit, result); });
}

void MediationController::OnLoaded(AdFormat format, const std::string& unitId, const services::AdLoadResult& result) {
    const size_t i = Index(format);
    // Lowered before the listener hears of the result: after a failed banner display it calls Load
    // at once, which would return early with the flag still up.
    loading_[i] = false;
    MediationAdEventListener* listener = Listener();
    if (!result.loaded) {
        listener->OnAdLoadFailed(format, unitId, result.error);
        return;
    }
    loaded_[i] = Loaded{unitId, result.network, result.revenue};
    if (format == AdFormat::Banner) {
        // The previous banner stays on screen while its successor loads and goes only now that the
        // new ad has arrived.
        DestroyBanner();
        const Loaded ad = *loaded_[i];
        loaded_[i].reset();  // shown as it arrives: nothing stays loaded
        AdPanel* panel =
            AdPanel::Show(AdPanel::Kind::Banner, NetworkContent(format, ad), settings_, config_.bannerPosition);
        if (!panel) {
            listener->OnAdDisplayFailed(format, unitId, "no scene to show it in");
            return;
        }
        // The panel may still be on screen when the listener is gone, so its callbacks hold a
        // reference they check and not a bare pointer.
        engine::ObjectRef<MediationAdEventListener> ref(listener);
        panel->onClicked = [ref, ad] {
            if (auto* l = ref.get()) l->OnAdClicked(AdFormat::Banner, ad.unitId, ad.revenue, ad.network);
        };
        // Applies a hide or show request that came while the ad was still on its way.
        panel->SetVisible(!bannerHidden_);
        banner_ = panel;
    }
    listener->OnAdLoaded(format, unitId, result.revenue, result.network);
}

AdPanel::Content MediationController::NetworkContent(AdFormat format, const Loaded& ad) const {
    AdPanel::Content c;
    c.title = format == AdFormat::Banner ? "Sponsored" : "Sponsored by " + ad.network;
    c.text = format == AdFormat::Rewarded ? "Watch this simulated video to the end to earn your reward."
                                          : "A simulated ad from " + ad.network + " (" + ad.unitId + ")";
    // An alpha of zero, the default in Config, means that no banner colour was chosen, and the
    // settings' background is used.
    c.background =
        format == AdFormat::Banner && config_.bannerBackground.a > 0 ? config_.bannerBackground : settings_.background;
    c.foreground = settings_.text;
    c.accent = settings_.accent;
    return c;
}

bool MediationController::Show(AdFormat format) {
    const size_t i = Index(format);
    MediationAdEventListener* listener = Listener();
    // Asking with nothing loaded is reported as a display failure, which also makes the listener
    // request a new ad.
    if (!loaded_[i]) {
        listener->OnAdDisplayFailed(format, UnitOf(format), "no ad loaded");
        return false;
    }
    const Loaded ad = *loaded_[i];
    // Emptied before the panel is tried: an ad is used up by one attempt, and the reload after a
    // failure needs a free slot.
    loaded_[i].reset();
    const auto kind = format == AdFormat::Rewarded ? AdPanel::Kind::Rewarded : AdPanel::Kind::Interstitial;
    AdPanel* panel = AdPanel::Show(kind, NetworkContent(format, ad), settings_);
    if (!panel) {
        listener->OnAdDisplayFailed(format, ad.unitId, "no scene to show it in");
        return false;
    }
    engine::ObjectRef<MediationAdEventListener> ref(listener);
    panel->onClicked = [ref, ad, format] {
        if (auto* l = ref.get()) l->OnAdClicked(format, ad.unitId, ad.revenue, ad.network);
    };
    panel->onCompleted = [ref, ad] {
        if (auto* l = ref.get()) l->OnRewardReceived(ad.unitId);
    };
    panel->onClosed = [ref, format] {
        if (auto* l = ref.get()) l->OnAdHidden(format);
    };
    listener->OnAdDisplayed(format, ad.unitId, ad.revenue, ad.network);
    return true;
}

void MediationController::CreateBanner() { Load(AdFormat::Banner); }

void MediationController::SetBannerHidden(bool hidden) {
    // Remembered even without a banner, for the one that arrives later.
    bannerHidden_ = hidden;
    if (auto* banner = banner_.get()) banner->SetVisible(!hidden);
}

void MediationController::DestroyBanner() {
    if (auto* banner = banner_.get()) engine::Destroy(banner->gameObject());
    banner_ = nullptr;
}

bool MediationController::IsBannerShowing() const {
    const auto* banner = banner_.get();
    return banner && banner->gameObject()->activeSelf();
}

void MediationController::Update() { network_->Update(engine::Time::realtimeSinceStartup()); }

}  // namespace StandardModule
