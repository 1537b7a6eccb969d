// lexigrid notifications: the reminders waiting in the data folder's schedule, and --deliver-due, which
// shows those that fell due while the game was closed (run by the installed user timer).
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandRegistry.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "notifications/NotificationsManager.h"
#include "services/DesktopNotifier.h"
#include "services/NotificationDelivery.h"
#include "services/NotificationSchedule.h"
#include "services/UtcTicks.h"

namespace lexigrid {
namespace {

// Run reads the whole command line first, then stops early with status 0 when the schedule file
// does not exist. With a schedule loaded, it takes one of two paths: DeliverDue claims the data
// folder and hands the due reminders to the desktop notifier, while the listing sorts the pending
// ones and changes nothing. Both paths write through Print, so a delivered reminder and a listed
// one look the same in either output format.
constexpr const char* kUsage =
    "Usage: lexigrid notifications [--json] [--deliver-due]\n"
    "  Lists the scheduled reminders of the data folder, earliest first: id, due time (UTC), channel,\n"
    "  title and text.\n"
    "  --json         one JSON object per line\n"
    "  --deliver-due  show the reminders that are due on the desktop, unless a running game holds the\n"
    "                 data folder (it delivers its own)\n";

std::string DueTime(int64_t ticks) {
    // Ticks that convert to no time point print as "?", so one odd entry does not end the listing.
    const auto time = services::UtcTicks::ToTimePoint(ticks);
    return time ? services::UtcTicks::ToIso8601(*time) : std::string("?");
}

void Print(const services::ScheduledNotification& n, bool json) {
    if (!json) {
        std::cout << n.id << "  " << DueTime(n.deliveryTicks) << "  " << n.group << "  " << n.title << "  " << n.body
                  << "\n";
        return;
    }
    nlohmann::ordered_json line = {{"id", n.id},
                                   {"due", DueTime(n.deliveryTicks)},
                                   {"ticks", n.deliveryTicks},
                                   {"group", n.group},
                                   {"title", n.title},
                                   {"body", n.body}};
    // An indent of -1 keeps each object on one line, with line breaks in a text escaped. The
    // replace handler substitutes invalid UTF-8, where the default one would throw and lose the
    // remaining entries.
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

int DeliverDue(services::NotificationSchedule& schedule, bool json) {
    std::string why;
    // Claimed before the setting is read or anything is taken from the schedule. Failing to get
    // the lock is an expected outcome, hence status 0.
    if (!engine::Application::LockPersistentDataFolder(why)) {
        std::cerr << "lexigrid notifications: " << why << ": the game delivers its own reminders\n";
        return 0;
    }
    const int64_t now = services::UtcTicks::FromTimePoint(services::UtcTicks::DeviceNow());
    // The default of 1 means a player who never stored a choice still gets reminders.
    if (engine::PlayerPrefs::GetInt(StandardModule::NotificationsManager::KEY_NOTIFICATIONS_ALLOWED, 1) == 0) {
        schedule.TakeDue(now);  // the player turned reminders off: due ones are dropped unseen
        return 0;
    }
    for (const auto& shown :
         services::NotificationDelivery::DeliverDue(schedule, *services::DesktopNotifier::Instance(), now))
        Print(shown, json);
    return 0;
}

int Run(const std::vector<std::string>& args) {
    bool json = false, deliver = false;
    // Arguments count in order: "--help --bogus" prints the help, "--bogus --help" is a usage
    // error.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--deliver-due") {
            deliver = true;
        } else {
            std::cerr << "lexigrid notifications: unknown option '" << arg
                      << "' (try 'lexigrid notifications --help')\n";
            return kUsageError;
        }
    }
    // Run every few minutes by the timer, also for someone who never played: without a schedule there is
    // nothing to do, and no data folder or settings database is made for it.
    const auto file = engine::Application::plannedPersistentDataPath() / services::NotificationSchedule::kFileName;
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined also ends quietly.
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return 0;
    services::NotificationSchedule schedule(file);
    schedule.Load();
    if (deliver) return DeliverDue(schedule, json);
    auto pending = schedule.pending();
    // Stable, so reminders due at the same tick keep the schedule's order: ticks 300, 100 (a), 100
    // (b) list as a, b, 300.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto& a, const auto& b) { return a.deliveryTicks < b.deliveryTicks; });
    for (const auto& n : pending) Print(n, json);
    // Output is buffered, so a full disk may only show at the flush; without this check the
    // command would report success.
    if (!std::cout.flush()) {
        std::cerr << "lexigrid notifications: could not write the listing\n";
        return 1;
    }
    return 0;
}

const CommandRegistration registration("notifications", Run);

}  // namespace
}  // namespace lexigrid
