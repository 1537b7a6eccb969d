/*
 * Decides whether the services are reachable and, if not, runs a retry cycle. A failed check shows
 * a dialog with an error code; its OK button resets the clock status and remote config, and
 * RefreshInternet then fetches the time again and calls the afterRefresh hook.
 */
#include "framework/ConnectionCheck.h"

#include "engine/base/Debug.h"
#include "framework/NativeDialogText.h"
#include "framework/ServiceRunner.h"
#include "services/NativeAlert.h"

namespace StandardModule {

using State = TrustedClock::State;

// The digits keep both causes readable: config failed and clock failed give 101, both pending give
// 1010, clock pending alone 1000.
int ConnectionCheck::ErrorCode(RemoteConfigStatus remote, State clock) {
    int code = remote == RemoteConfigStatus::Failed ? 100 : remote == RemoteConfigStatus::Pending ? 10 : 0;
    if (clock == State::Fail) code |= 1;
    else if (clock == State::Pending) code += 1000;
    return code;
}

// Offline mode counts as an issue even when both services succeeded; allowOfflineMode suppresses
// only the dialog, not the result.
bool ConnectionCheck::CheckForConnectionIssues(const Status& status) {
    const State clock = TrustedClock::TimeUpdateStatus();
    if (!status.isOfflineMode && status.remoteConfigInitialized == RemoteConfigStatus::Success &&
        clock == State::Success)
        return false;
    const int errorCode = ErrorCode(status.remoteConfigInitialized, clock);
    if (!status.allowOfflineMode) DisplayWifiErrorMessage(errorCode);
    return true;
}

void ConnectionCheck::DisplayWifiErrorMessage(int errorCode) {
    ShowErrorDialog(errorCode, connectionPopupShowing, [this] { QuitGame(); });
}

// showing is held by reference until the button is pressed, so it must outlive the dialog.
void ConnectionCheck::ShowErrorDialog(int errorCode, bool& showing, std::function<void()> retry) {
    if (showing) return;
    showing = true;
    services::NativeAlert::Instance()->Show(
        NativeDialogText::Text("connection_error", "Connection Error"),
        NativeDialogText::Text("connection_try_again", "Please try again! \nError Code: {0}",
                               {std::to_string(errorCode)}),
        NativeDialogText::Text("ok", "OK"), [&showing, retry = std::move(retry)] {
            // Cleared before retry, so that retry can open a dialog again.
            showing = false;
            retry();
        });
}

void ConnectionCheck::QuitGame() {
    TrustedClock::SetTimeUpdateStatus(State::Pending);
    if (hooks_.resetRemoteConfig) hooks_.resetRemoteConfig();
    ServiceRunner::Run(RefreshInternet());
}

engine::Routine ConnectionCheck::RefreshInternet() {
    engine::WaitForSecondsRealtime second{1.0};
    co_await second;
    // If a fetch is already running, no second one is started and the hook below runs without
    // waiting for it.
    if (!refresh_.FetchingNewGameStartTime) {
        engine::RoutineHandle running = ServiceRunner::Run(refresh_.SetGameStartedTime());
        co_await running;
    }
    if (hooks_.afterRefresh) hooks_.afterRefresh();
}

}  // namespace StandardModule
