#pragma once
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/UIScreenController.h"
#include "puzzle/Board.h"

namespace lexigrid {

class DailyChallenge;
class LexigridController;

// The game screen: loading indicator, the result dialogs when a level ends, the timed-game overlay and
// the grid boundary that empties as the clock runs down.
class UIGameScreen : public UIScreen {
public:
    // The controller of the level shown (set by whoever assembles the screen).
    engine::ObjectRef<LexigridController> controller;
    engine::ObjectRef<engine::GameObject> loadingObject, dailyChallengeIcon, closeDailyChallengeIcon, debugHintButton,
        completePopup;
    // The daily challenge's panel, which owns dailyChallengeIcon's offer: the screen only hides it in a daily level.
    engine::ObjectRef<DailyChallenge> dailyChallenge;
    std::vector<engine::ObjectRef<engine::GameObject>> timedModeOverlayGO;
    engine::ObjectRef<engine::Text> completeObjectText;
    engine::ObjectRef<engine::Image> timedModeGridBoundaryImage;
    bool debugMode = false;

    void Initialize() override;
    void OnShowing() override;
    void UpdateUI();
    void UpdateTopBarIconsStatus();
    void SetTimeModeOverlayActiveStatus(bool on);
    void SetDailyChallengeIconActiveStatus(bool on);
    void SetDailyChallengeCloseIconActiveStatus(bool on);
    void OnNewGameButtonClicked();
    void OnCloseDailyChallengeButtonClick();
    void OnMainMenuButtonClicked() {}

protected:
    void Update() override;
    void OnDestroy() override;

private:
    int stateListener_ = 0;
    // The board whose result was last announced: refreshing the screen again does not show it twice.
    std::weak_ptr<Board> announced_;
    int announcedState_ = -1;
};

}  // namespace lexigrid
