#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "framework/RemoteConfigStatus.h"
#include "framework/TimeRefresh.h"

namespace StandardModule {

// Start-up's connection check: whether remote configuration and the clock came through, the error
// dialog with its code, and what its button does (reset both statuses and refresh the clock).
class ConnectionCheck {
public:
    struct Status {
        bool isOfflineMode = false;
        RemoteConfigStatus remoteConfigInitialized = RemoteConfigStatus::NotInit;
        bool allowOfflineMode = false;
    };
    // What the manager does around the check: reset its remote status (QuitGame), and retry start-up
    // once the clock refresh has run. Both may be empty.
    struct Hooks {
        std::function<void()> resetRemoteConfig;
        std::function<void()> afterRefresh;
    };

    explicit ConnectionCheck(TimeRefresh& refresh, Hooks hooks = {}) : refresh_(refresh), hooks_(std::move(hooks)) {}

    // 100 (remote Failed) or 10 (Pending), plus bit 0 for a failed clock or 1000 for a pending one.
    static int ErrorCode(RemoteConfigStatus remote, TrustedClock::State clock);
    // True when start-up should treat the connection as broken; shows the dialog unless offline mode
    // is allowed.
    bool CheckForConnectionIssues(const Status& status);
    // One dialog at a time; its button closes it and calls QuitGame.
    void DisplayWifiErrorMessage(int errorCode);
    // The connection-error dialog itself, shared with the manager: shown unless `showing`, which stays set
    // until its button clears it and calls `retry`. `showing` must outlive the dialog.
    static void ShowErrorDialog(int errorCode, bool& showing, std::function<void()> retry);
    // The clock and remote configuration back to not known, then a clock refresh a second later.
    void QuitGame();
    engine::Routine RefreshInternet();

    bool connectionPopupShowing = false;

private:
    TimeRefresh& refresh_;
    Hooks hooks_;
};

}  // namespace StandardModule
