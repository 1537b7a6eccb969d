#pragma once
#include <functional>
#include <string>

namespace StandardModule {

// The forced update: the installed version against the remote minimum, and the update dialog.
class VersionCheck {
public:
    // True when minVersionRequested is set (not 0) and currentVersion, read as a decimal number, is
    // below it. A version that is not a decimal number logs an error and never requires an update.
    static bool CheckIfNewVersionAvailable(const std::string& currentVersion, double minVersionRequested);

    bool NeedToUpdateGame = false;
    bool askedToUpdate = false;

    // Once while an update is needed: stops game time and shows the update dialog, whose button
    // restores time, allows the dialog again and opens the store's update link.
    void CheckForForceUpdateLatestGameVersion();
    // The dialog itself: game time stops until its button, which restores time, calls `closed` and opens
    // the store's update link.
    static void ShowUpdateDialog(std::function<void()> closed);
};

}  // namespace StandardModule
