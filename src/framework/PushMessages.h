#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "framework/LocalNotifications.h"
#include "services/PushService.h"

namespace StandardModule {

// Push messages and the notification set-up. Messages may arrive on any thread; everything that
// touches state runs on the main thread.
class PushMessages {
public:
    std::string pushToken;
    int pushNotifGrant = 0;

    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const services::PushData& data);
    // After half a second: local notifications, the reminder channel, then the reminders on it; then
    // (dependencies answered and notifications enabled) the push subscription and token, and the install
    // achievement when the alternative ad network is in use (sendAchievement).
    engine::Routine InitNotification(LocalNotifications* notifications, bool dependencyCheckCompleted,
                                     bool sendAchievement = false);
    void RegisterMissYouNotification(LocalNotifications* notifications);

    // "****" and the last four characters: tokens never appear in the log in the clear.
    static std::string Masked(const std::string& token);

private:
    void HandleMessage(const services::PushData& data);
};

}  // namespace StandardModule
