/*
 * Decides whether the installed version is below a requested minimum and, if an update is needed,
 * holds the player at a native dialog. NeedToUpdateGame is the input flag, and askedToUpdate keeps
 * repeated checks from stacking dialogs until the button is pressed.
 */
#include "framework/VersionCheck.h"

#include <charconv>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/base/NumberText.h"
#include "engine/base/Time.h"
#include "framework/NativeDialogText.h"
#include "framework/StoreLinks.h"
#include "services/NativeAlert.h"
#include "services/UrlOpener.h"

namespace StandardModule {
namespace {

// Digits with at most one "." between them ("3.25", "10", ".5" are decimals; "1.0.0", "1e3" are not).
bool ParseDecimal(const std::string& text, double& value) {
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    // Refuses an empty text, a lone "." and "1.0.0", which has two points.
    if (digits == 0 || points > 1) return false;
    auto [end, ec] = engine::NumberText::Read(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool VersionCheck::CheckIfNewVersionAvailable(const std::string& currentVersion, double minVersionRequested) {
    if (minVersionRequested == 0) return false;
    double current = 0;
    if (!ParseDecimal(currentVersion, current)) {
        engine::Debug::LogError("Could not parse update version \"" + currentVersion + "\"");
        return false;
    }
    // "3.25" against 3.3 gives true; an equal version gives false.
    return current < minVersionRequested;
}

void VersionCheck::CheckForForceUpdateLatestGameVersion() {
    if (!NeedToUpdateGame || askedToUpdate) return;
    // Set before the dialog opens, so a further check returns early. The callback keeps `this`, so
    // the object must outlive the dialog.
    askedToUpdate = true;
    ShowUpdateDialog([this] { askedToUpdate = false; });
}

void VersionCheck::ShowUpdateDialog(std::function<void()> closed) {
    engine::Time::SetTimeScale(0);
    const std::string help = engine::AppConfig::GetString("/app/updateHelpUrl");
    services::NativeAlert::Instance()->Show(
        NativeDialogText::Text("update_required", "Update required"),
        NativeDialogText::Text("update_message", "Please visit the store!\nUpdate help: {0}", {help}),
        NativeDialogText::Text("update", "Update"), [closed = std::move(closed)] {
            // Time runs again before `closed` is called, and the store opens last, when the flag
            // is already cleared.
            engine::Time::SetTimeScale(1);
            if (closed) closed();
            services::UrlOpener::Instance()->Open(StoreLinks::GetUpdateGameLink());
        });
}

}  // namespace StandardModule
