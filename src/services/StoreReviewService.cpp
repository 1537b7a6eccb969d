/*
 * Shows the review prompt as an in-game panel and records the rating chosen. A caller first gets a
 * ReviewInfo from RequestReviewFlow, then passes it to LaunchReviewFlow, which reports back
 * through finished.
 */
#include "services/StoreReviewService.h"

#include "engine/base/Debug.h"
#include "services/EventStore.h"
#include "services/PromptPanel.h"

namespace services {

using Slot = ServiceInstance<StoreReviewService, PanelStoreReview>;
std::shared_ptr<StoreReviewService> StoreReviewService::Instance() { return Slot::Get(); }
void StoreReviewService::SetInstance(std::shared_ptr<StoreReviewService> service) { Slot::Set(std::move(service)); }

void PanelStoreReview::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string)> done) {
    // Static, so numbering runs on across instances: "review-1", then "review-2".
    static int requests = 0;
    // Runs before this method returns, so the caller must be ready for the answer already.
    done(ReviewInfo{"review-" + std::to_string(++requests)}, "");
}

void PanelStoreReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> finished) {
    std::vector<PromptPanel::Choice> choices = {{"Not now", finished}};
    // Each button captures its own copy of stars and finished, because the choices outlive this
    // loop. Tapping 4 appends {"stars":4} and only then calls finished.
    for (int stars = 1; stars <= 5; ++stars)
        choices.push_back({std::to_string(stars), [stars, finished] {
                               EventStore::Instance()->Append("store", "review",
                                                              "{\"stars\":" + std::to_string(stars) + "}");
                               engine::Debug::Log("[StoreReview] Rated " + std::to_string(stars) + " of 5.");
                               if (finished) finished();
                           }});
    PromptPanel::Show("Enjoying the game?", "Tap a star to rate it in the store.", std::move(choices));
}

}  // namespace services
