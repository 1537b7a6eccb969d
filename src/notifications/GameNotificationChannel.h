/*
 * Holds the settings of a notification channel; the defaults give a public pop-up channel that
 * vibrates and shows a badge.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StandardModule {

// The values are explicit and 1 is left out, so a cast from int32_t can give a value without a
// name.
enum class NotificationStyle : int32_t { None = 0, NoSound = 2, Default = 3, Popup = 4 };
enum class PrivacyMode : int32_t { Secret = -1, Private = 0, Public = 1 };

// A channel notifications are grouped under.
struct GameNotificationChannel {
    std::string Id, Name, Description;
    bool ShowsBadge = true, ShowLights = false, Vibrates = true, HighPriority = false;
    NotificationStyle Style = NotificationStyle::Popup;
    PrivacyMode Privacy = PrivacyMode::Public;
    // No value and an empty pattern are distinct states.
    std::optional<std::vector<int32_t>> VibrationPattern;

    GameNotificationChannel() = default;
    GameNotificationChannel(std::string id, std::string name, std::string description)
        : Id(std::move(id)), Name(std::move(name)), Description(std::move(description)) {}
};

}  // namespace StandardModule
