#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/DataFolderFiles.h"

namespace services {

// One reminder waiting for its instant (an absolute UTC time in ticks, so that a change of the local
// clock or of daylight-saving time does not move it).
struct ScheduledNotification {
    int32_t id = 0;
    std::string title, body, subtitle, data, group;
    int64_t deliveryTicks = 0;
    std::string smallIcon, largeIcon;
};

// A notification that was shown and not yet dismissed: its id and the one the desktop service gave it.
struct DisplayedNotification {
    int32_t id = 0;
    uint32_t desktopId = 0;
};

// The local notifications' schedule, kept in the data folder so that a reminder survives the game
// closing: the pending ones, the displayed ones and the next id to give. One writer at a time: the
// game while it holds the data folder's lock, else the delivery command. Every change is written at
// once, through a temporary file and a rename.
class NotificationSchedule {
public:
    static constexpr const char* kFileName = engine::DataFolderFiles::kNotifications;

    explicit NotificationSchedule(std::filesystem::path file);
    // The schedule of the current data folder.
    static NotificationSchedule InDataFolder();

    // Reads the file; a missing one is an empty schedule, a malformed one is logged and read as empty.
    void Load();

    // Gives the notification an id when it has none, replaces a pending one with the same id, and
    // returns the id.
    int32_t Add(ScheduledNotification notification);
    bool Cancel(int32_t id);
    void CancelAll();
    // Takes the pending notifications due at nowTicks out of the schedule, earliest first.
    std::vector<ScheduledNotification> TakeDue(int64_t nowTicks);
    void MarkDisplayed(int32_t id, uint32_t desktopId);
    // The desktop id of a displayed notification, which is forgotten.
    std::optional<uint32_t> TakeDisplayed(int32_t id);
    std::vector<DisplayedNotification> TakeAllDisplayed();

    const std::vector<ScheduledNotification>& pending() const { return pending_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void Save() const;

    std::filesystem::path file_;
    std::vector<ScheduledNotification> pending_;
    std::vector<DisplayedNotification> displayed_;
    int32_t nextId_ = 1;
};

}  // namespace services
