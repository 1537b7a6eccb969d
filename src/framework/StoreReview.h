#pragma once
#include <optional>

#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "framework/RateScheduler.h"
#include "services/StoreReviewService.h"

namespace StandardModule {

// The rating prompt: the game's own rating panel under a parent when there is one, else the store's
// review prompt. Each review request and each launched review counts as a postponement.
class StoreReview {
public:
    explicit StoreReview(RateScheduler& scheduler) : scheduler_(scheduler) {}

    // The game registers its rating panel (PanelAppRating) here.
    static void SetRatingPanel(engine::Prefab panel);

    void ShowRatePopup(engine::GameObject* parentCanvasToShowFakePopup);
    void StartStoreReview();
    engine::Routine RequestStoreReview();
    engine::Routine LaunchStoreReviewPrompt();
    // The per-frame part: launches the review flow once information is waiting.
    void Update();

    std::optional<services::StoreReviewService::ReviewInfo> reviewInfo;

private:
    RateScheduler& scheduler_;
    bool launching_ = false;
};

}  // namespace StandardModule
