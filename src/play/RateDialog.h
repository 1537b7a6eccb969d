#pragma once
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

private:
    static void Report(const char* endState);
};

}  // namespace lexigrid
