/*
 * Sets up local reminders and the push subscription, and turns incoming push data into a coin
 * grant. InitNotification runs as a coroutine and connects the push callbacks to this object. A
 * token is stored in pushToken, while a message is copied and queued for the main thread, where
 * HandleMessage reads it. The callbacks and queued work hold a plain pointer to this object, so it
 * must outlive them.
 */
#include "framework/PushMessages.h"

#include <charconv>
#include <exception>

#include "engine/base/Debug.h"
#include "framework/AnalyticsInstance.h"
#include "framework/MainThreadDispatcher.h"

namespace StandardModule {

std::string PushMessages::Masked(const std::string& token) {
    // Up to eight characters nothing is shown, since four of them would be half the token or more.
    // A nine-character "abcdefghi" gives "****fghi".
    return token.size() <= 8 ? std::string("****") : "****" + token.substr(token.size() - 4);
}

void PushMessages::OnTokenReceived(const std::string& sender, const std::string& token) {
    pushToken = token;
    engine::Debug::Log("[PushMessages] Received registration token " + Masked(token));
}

void PushMessages::OnMessageReceived(const std::string& sender, const services::PushData& data) {
    engine::Debug::Log("[PushMessages] Received a new message from " + sender);
    // The data is captured by value because the caller's reference may be gone by the time the
    // main thread runs the handler.
    Utils::MainThreadDispatcher::Enqueue([this, data] { HandleMessage(data); });
}

void PushMessages::HandleMessage(const services::PushData& data) {
    try {
        std::string pairs;
        for (const auto& [key, value] : data) pairs += (pairs.empty() ? "" : ",") + key + "=" + value;
        engine::Debug::Log("[PushMessages] Message data: " + pairs);
        if (auto coins = data.find("coins"); coins != data.end()) {
            int value = 0;
            auto [end, ec] = std::from_chars(coins->second.data(), coins->second.data() + coins->second.size(), value);
            // The whole text must be a positive int. "25" sets the grant to 25, while "25x", "+5",
            // "0", "-3" and "3000000000" (out of range) leave the earlier grant in place. A new
            // grant replaces the old one and is not added to it.
            if (ec == std::errc() && end == coins->second.data() + coins->second.size() && value > 0)
                pushNotifGrant = value;
        }
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PushMessages] ") + error.what());
    }
}

void PushMessages::RegisterMissYouNotification(LocalNotifications* notifications) {
    // InitNotification has already ruled out null, so this check serves direct callers.
    if (!notifications) {
        engine::Debug::LogWarning("Not register miss you notification because notificationsManager is null");
        return;
    }
    notifications->RegisterChannel("Reminder Notification", "Reminder Notification", "Reminder Notification");
}

// The pointer is used after the wait, so a manager passed in must live at least until the routine
// has finished.
engine::Routine PushMessages::InitNotification(LocalNotifications* notifications, bool dependencyCheckCompleted,
                                               bool sendAchievement) {
    engine::WaitForSecondsRealtime half{0.5};
    co_await half;
    if (!notifications) {
        engine::Debug::LogWarning("NotificationsManager is null");
        co_return;
    }
    notifications->Initialize();
    RegisterMissYouNotification(notifications);
    // The reminders go on the channel just registered, never before it exists.
    notifications->MissYouNotification();
    const bool enabled = notifications->AreNotificationsEnabled();
    // Only the push part depends on these two conditions. The channel and the reminders have
    // already been requested by now.
    if (!dependencyCheckCompleted || !enabled) {
        engine::Debug::LogWarning(std::string("Not initing notifications because either Initialized is false: (") +
                                  (dependencyCheckCompleted ? "True" : "False") +
                                  ") or MoskGameManager.Instance.notificationsManager.AreNotificationsEnabled()) is "
                                  "false: (" +
                                  (enabled ? "True" : "False") + ")");
        co_return;
    }
    auto push = services::PushService::Instance();
    push->Subscribe([this](const std::string& token) { OnTokenReceived("push", token); },
                    [this](const services::PushData& data) { OnMessageReceived("push", data); });
    // The answer arrives through a callback and the routine does not wait for it. On failure an
    // earlier pushToken is kept.
    push->RequestToken([this](std::optional<std::string> token, std::string error) {
        if (!token) {
            engine::Debug::LogError("[PushMessages] Could not get the registration token: " + error);
            return;
        }
        pushToken = *token;
        engine::Debug::Log("[PushMessages] Registration token " + Masked(*token));
    });
    // Reached only when the push set-up was started, whether or not a token has come back.
    if (sendAchievement) AnalyticsInstance::Instance()->SendAchievementEvent();
}

}  // namespace StandardModule
