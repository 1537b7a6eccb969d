/*
 * Shows a rating prompt in two steps that are linked by reviewInfo. A request routine asks the
 * review service for information and stores it; the per-frame Update sees it and starts a second
 * routine that launches the store's prompt. A registered panel together with a parent bypasses
 * both steps.
 */
#include "framework/StoreReview.h"

#include <memory>

#include "engine/base/Debug.h"
#include "framework/ServiceRunner.h"

namespace StandardModule {
namespace {
engine::Prefab& RatingPanel() {
    // Created on first use, so registering a panel does not depend on the initialization order of
    // globals.
    static engine::Prefab panel;
    return panel;
}
}  // namespace

void StoreReview::SetRatingPanel(engine::Prefab panel) { RatingPanel() = std::move(panel); }

void StoreReview::ShowRatePopup(engine::GameObject* parentCanvasToShowFakePopup) {
    if (parentCanvasToShowFakePopup && RatingPanel()) {
        engine::Instantiate(RatingPanel(), parentCanvasToShowFakePopup);
        return;
    }
    StartStoreReview();
}

void StoreReview::StartStoreReview() { ServiceRunner::Run(RequestStoreReview()); }

engine::Routine StoreReview::RequestStoreReview() {
    scheduler_.AskLater();
    // Shared with the answer, which may come after this routine was stopped.
    auto answered = std::make_shared<bool>(false);
    services::StoreReviewService::Instance()->RequestReviewFlow(
        [this, answered](std::optional<services::StoreReviewService::ReviewInfo> info, std::string error) {
            if (info) reviewInfo = std::move(info);
            else engine::Debug::LogError("[StoreReview] Review request failed: " + error);
            *answered = true;
        });
    engine::WaitUntil done{[answered] { return *answered; }};
    // The service may answer within the call itself, and then there is nothing to wait for.
    if (!*answered) co_await done;
}

void StoreReview::Update() {
    if (reviewInfo && !launching_) ServiceRunner::Run(LaunchStoreReviewPrompt());
}

engine::Routine StoreReview::LaunchStoreReviewPrompt() {
    if (!reviewInfo) co_return;
    // Set before the first suspension, so Update cannot start a second launch while this one is
    // open.
    launching_ = true;
    const auto info = *reviewInfo;
    // Taken out after copying, so one answer launches one prompt.
    reviewInfo.reset();
    auto finished = std::make_shared<bool>(false);
    services::StoreReviewService::Instance()->LaunchReviewFlow(info, [finished] { *finished = true; });
    scheduler_.AskLater();
    engine::WaitUntil ended{[finished] { return *finished; }};
    co_await ended;
    launching_ = false;
}

}  // namespace StandardModule
