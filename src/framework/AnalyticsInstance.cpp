/*
 * Fetches the app-instance id and uses it to send the install achievement once per id. The
 * service's answer is queued to the main thread, where OnGetAnalyticsId stores it;
 * SendAchievementEvent does nothing until that has happened.
 */
#include "framework/AnalyticsInstance.h"

#include <exception>

#include "engine/base/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/AndroidANRInfo.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/PlayerStat.h"
#include "services/AnalyticsService.h"

namespace StandardModule {

void AnalyticsInstance::GetAnalyticsInstanceIdAsync() {
    AndroidANRInfo::Instance()->NewStateEvent("analyticsId");
    // Catches only a failure to start the request; a later failure arrives as an empty id with an
    // error text.
    try {
        services::AnalyticsService::Instance()->GetAppInstanceId([](std::optional<std::string> id, std::string error) {
            Utils::MainThreadDispatcher::Enqueue(
                [id = std::move(id), error = std::move(error)] { Instance()->OnGetAnalyticsId(id, error); });
        });
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[AnalyticsInstance] Could not request the app-instance id: ") +
                                error.what());
    }
}

void AnalyticsInstance::OnGetAnalyticsId(const std::optional<std::string>& id, const std::string& error) {
    // A failed request leaves any earlier analyticsId in place.
    if (!id) {
        engine::Debug::LogError("[AnalyticsInstance] The app-instance id request failed: " + error);
    } else {
        engine::Debug::Log("[AnalyticsInstance] The app-instance id request completed.");
        analyticsId = *id;
    }
    AndroidANRInfo::Instance()->NewStateEvent("analyticsIdDone");
}

void AnalyticsInstance::SendAchievementEvent() {
    if (analyticsId.empty()) return;
    if (engine::PlayerPrefs::GetString(kStoredIdKey) == analyticsId) return;
    // Stored before the event is sent, so another call with the same id stops at the check above.
    engine::PlayerPrefs::SetString(kStoredIdKey, analyticsId);
    PlayerStat stat;
    stat.counter = "app_launch";
    stat.type = analyticsId;
    stat.SendEvent("Achievement");
}

}  // namespace StandardModule
