/*
 * Keeps the pending and displayed notifications in memory and mirrors them to one JSON file. Load
 * fills the lists from the file; after that, each call that changes a list ends in Save, which
 * writes the whole state again. A notification leaves the pending list through TakeDue or a
 * cancel, and enters the displayed list only when the caller reports it with MarkDisplayed.
 */
#include "services/NotificationSchedule.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/SafeFile.h"
#include "engine/core/Application.h"

namespace services {
namespace {

constexpr const char* kSource = "NotificationSchedule";

nlohmann::json ToJson(const ScheduledNotification& n) {
    return {{"id", n.id},
            {"title", n.title},
            {"body", n.body},
            {"subtitle", n.subtitle},
            {"data", n.data},
            {"group", n.group},
            {"deliveryTicks", n.deliveryTicks},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon}};
}

// Reads one field without throwing on a missing name or a wrong type: both give the fallback. An
// id stored as the text "7" therefore reads as 0, and Load skips that entry.
template <class V>
V Member(const nlohmann::json& object, const char* name, V fallback) {
    const auto found = object.find(name);
    if (found == object.end()) return fallback;
    if constexpr (std::is_same_v<V, std::string>) return found->is_string() ? found->get<std::string>() : fallback;
    else return found->is_number_integer() ? found->get<V>() : fallback;
}

}  // namespace

NotificationSchedule::NotificationSchedule(std::filesystem::path file) : file_(std::move(file)) {}

NotificationSchedule NotificationSchedule::InDataFolder() {
    return NotificationSchedule(engine::Application::persistentDataPath() / kFileName);
}

void NotificationSchedule::Load() {
    // Cleared before anything is read, so each early return below leaves an empty schedule that
    // numbers from 1.
    pending_.clear();
    displayed_.clear();
    nextId_ = 1;
    // The data folder's rule: a link, a FIFO or a folder at the name is refused, never followed or waited on.
    std::optional<std::string> text;
    try {
        text = engine::SafeFile::ReadOwn(file_.string());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[") + kSource + "] " + e.what() + "; the schedule starts empty");
        return;
    }
    if (!text) return;
    const auto document = engine::JsonFile::ParseObject(*text, file_.string(), kSource, "the schedule starts empty");
    if (!document) return;
    // The stored counter is only a lower bound. Each entry kept below raises it past its own id: a
    // stored 3 with a pending id 7 ends as 8, so a new notification cannot replace a loaded one.
    nextId_ = std::max(1, Member<int32_t>(*document, "nextId", 1));
    if (const auto list = document->find("pending"); list != document->end() && list->is_array())
        for (const auto& item : *list) {
            if (!item.is_object()) continue;
            ScheduledNotification n;
            n.id = Member<int32_t>(item, "id", 0);
            n.title = Member<std::string>(item, "title", "");
            n.body = Member<std::string>(item, "body", "");
            n.subtitle = Member<std::string>(item, "subtitle", "");
            n.data = Member<std::string>(item, "data", "");
            n.group = Member<std::string>(item, "group", "");
            n.deliveryTicks = Member<int64_t>(item, "deliveryTicks", 0);
            n.smallIcon = Member<std::string>(item, "smallIcon", "");
            n.largeIcon = Member<std::string>(item, "largeIcon", "");
            if (n.id <= 0) continue;  // an entry without an id could never be cancelled
            pending_.push_back(std::move(n));
            nextId_ = std::max(nextId_, pending_.back().id + 1);
        }
    if (const auto list = document->find("displayed"); list != document->end() && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                displayed_.push_back({Member<int32_t>(item, "id", 0), Member<uint32_t>(item, "desktopId", 0)});
}

// A failed write is logged, not thrown, so callers carry on with the change in memory. The next
// Save that succeeds writes it too, since the document is built from the full lists.
void NotificationSchedule::Save() const {
    nlohmann::json document = {
        {"nextId", nextId_}, {"pending", nlohmann::json::array()}, {"displayed", nlohmann::json::array()}};
    for (const auto& n : pending_) document["pending"].push_back(ToJson(n));
    for (const auto& d : displayed_) document["displayed"].push_back({{"id", d.id}, {"desktopId", d.desktopId}});
    try {
        // dump stays inside the try because it throws on text that is not valid UTF-8.
        engine::SafeFile::ReplaceOwn(file_.string(), document.dump(2) + "\n");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[NotificationSchedule] Could not write the schedule: ") + e.what());
    }
}

int32_t NotificationSchedule::Add(ScheduledNotification notification) {
    // With nextId_ at 5, a notification with id 0 gets 5 and the counter becomes 6; one that
    // brings id 9 keeps it and the counter becomes 10.
    if (notification.id <= 0) notification.id = nextId_;
    nextId_ = std::max(nextId_, notification.id + 1);
    std::erase_if(pending_, [&](const auto& n) { return n.id == notification.id; });
    // Copied out before the move, so that the return does not read a moved-from object.
    const int32_t id = notification.id;
    pending_.push_back(std::move(notification));
    Save();
    return id;
}

bool NotificationSchedule::Cancel(int32_t id) {
    // erase_if returns how many entries it removed; with none, the file is not rewritten.
    if (std::erase_if(pending_, [&](const auto& n) { return n.id == id; }) == 0) return false;
    Save();
    return true;
}

void NotificationSchedule::CancelAll() {
    if (pending_.empty()) return;
    pending_.clear();
    Save();
}

std::vector<ScheduledNotification> NotificationSchedule::TakeDue(int64_t nowTicks) {
    std::vector<ScheduledNotification> due;
    for (const auto& n : pending_)
        if (n.deliveryTicks <= nowTicks) due.push_back(n);
    if (due.empty()) return due;
    // Must be the same test as in the copying loop, or an entry could be lost or delivered twice.
    std::erase_if(pending_, [&](const auto& n) { return n.deliveryTicks <= nowTicks; });
    // A stable sort keeps notifications with equal ticks in their pending order.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.deliveryTicks < b.deliveryTicks; });
    Save();
    return due;
}

void NotificationSchedule::MarkDisplayed(int32_t id, uint32_t desktopId) {
    // Keeps one entry per id: showing the same notification again replaces its old desktop id.
    std::erase_if(displayed_, [&](const auto& d) { return d.id == id; });
    displayed_.push_back({id, desktopId});
    Save();
}

std::optional<uint32_t> NotificationSchedule::TakeDisplayed(int32_t id) {
    const auto found = std::find_if(displayed_.begin(), displayed_.end(), [&](const auto& d) { return d.id == id; });
    if (found == displayed_.end()) return std::nullopt;
    // Read before the erase, which invalidates the iterator.
    const uint32_t desktopId = found->desktopId;
    displayed_.erase(found);
    Save();
    return desktopId;
}

std::vector<DisplayedNotification> NotificationSchedule::TakeAllDisplayed() {
    std::vector<DisplayedNotification> all;
    // The swap empties displayed_ before Save runs, so the file is written with no displayed
    // entries.
    all.swap(displayed_);
    if (!all.empty()) Save();
    return all;
}

}  // namespace services
