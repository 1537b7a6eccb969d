#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ServiceInstance.h"

namespace services {

// The store's in-app review prompt: first a request for review information, then the review flow it
// allows. Both answer on the main thread.
class StoreReviewService {
public:
    struct ReviewInfo {
        std::string id;
    };
    virtual ~StoreReviewService() = default;
    virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo> info, std::string error)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> finished) = 0;

    static std::shared_ptr<StoreReviewService> Instance();
    static void SetInstance(std::shared_ptr<StoreReviewService> service);
};

// Local stand-in: the review flow is an in-game panel with five star buttons and "Not now"; a rating
// is recorded in the event store (receiver "store", event "review").
class PanelStoreReview : public StoreReviewService {
public:
    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> finished) override;
};

}  // namespace services
