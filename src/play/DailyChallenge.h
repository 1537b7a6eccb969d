#pragma once
#include <string>

#include "daily/IDailyChallengeCallbacks.h"
#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Prefab.h"

namespace engine {
class GameObject;
}

namespace lexigrid {

class LexigridController;

// The game's side of the daily challenge: its button, the calendar screen it opens, the first-time dialog
// and the start of the daily level in the game controller.
class DailyChallenge : public engine::Component, public StandardModule::IDailyChallengeCallbacks {
public:
    // Set by the screen; each may be absent.
    engine::ObjectRef<engine::GameObject> dailyChallengeIcon;
    engine::Prefab calendarTemplate;
    engine::ObjectRef<engine::GameObject> calendarHolder;
    engine::ObjectRef<LexigridController> controller;

    bool isFirstTimePlayingCurrentChallenge = false;
    std::string currentDailyChallengeProgress;
    // True when the calendar opens, false when it closes.
    engine::Event<bool> OnCalendarScreenStatusCallback;

    void ShowDailyChallenge(bool isFirstTimePlayingCurrentChallenge,
                            const std::string& currentDailyChallengeProgress) override;
    void DailyChallengeProgressUpdated(const std::string& currentDailyChallengeProgress) override;
    void OnPlayClicked() override;
    void OnCheckClicked() override;
    void OnCloseClicked() override;

    void OnButtonClick();
    // The date chosen for play in the analytics form of its key.
    std::string GetCurrentDailyChallengeDate() const;
    // The first-time dialog's play button: the daily level of the chosen date, without the calendar.
    void StartDailyChallengeLevel();
    // Today's challenge straight away (the command line's --daily).
    void PlayToday();
    void SetIconActive(bool active);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace lexigrid
