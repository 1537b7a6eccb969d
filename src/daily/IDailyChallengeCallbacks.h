#pragma once
#include <string>

namespace StandardModule {

// The game side of the daily challenge: what the controller tells it and what the calendar forwards.
class IDailyChallengeCallbacks {
public:
    virtual ~IDailyChallengeCallbacks() = default;
    // A challenge is on offer; the flag is true when no progress is saved for it.
    virtual void ShowDailyChallenge(bool isFirstTimePlayingCurrentChallenge,
                                    const std::string& currentDailyChallengeProgress) = 0;
    virtual void DailyChallengeProgressUpdated(const std::string& currentDailyChallengeProgress) = 0;
    virtual void OnPlayClicked() = 0;
    virtual void OnCheckClicked() = 0;
    virtual void OnCloseClicked() = 0;
};

}  // namespace StandardModule
