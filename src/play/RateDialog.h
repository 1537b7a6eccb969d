#pragma once
#include <optional>
#include <string>

#include "framework/RateScheduler.h"
#include "play/YesNoDialog.h"

namespace lexigrid {

// Asks for a rating: rate now, later, or never. Each answer is reported and remembered.
class RateDialog : public YesNoDialog {
public:
    static constexpr const char* KEY_RATE_GAME = "rate_game";

    void OnYesClick() override;
    void OnNoClick() override;
    void OnLaterClick();
    void Bind(DialogParts& parts) override;

    // The rating scheduler with the remote values of the framework manager; none without a manager.
    static std::optional<StandardModule::RateScheduler> Scheduler();
    // The page "Rate Now" opens; empty when there is none this platform can open (no store page set).
    static std::string RatingLink();

private:
    static void Report(const char* endState);
};

}  // namespace lexigrid
