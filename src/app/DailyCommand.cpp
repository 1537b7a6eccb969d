/*
 * Prints what the data folder holds about the daily challenge, as one JSON object or as text. Run
 * checks the options, Listing gathers everything into one JSON value, and that value is dumped or
 * handed to PrintText, so both forms come from the same reading. PrintText relies on the keys that
 * Listing sets, so the two must change together.
 */
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandRegistry.h"
#include "daily/CalendarDate.h"
#include "daily/CalendarIOManager.h"
#include "daily/DailyChallengeController.h"
#include "daily/DailyChallengeKey.h"
#include "daily/DailyChallengeSaveInfoHandler.h"
#include "daily/GameSettings.h"
#include "engine/base/Debug.h"
#include "services/UtcTicks.h"

namespace lexigrid {
namespace {

using StandardModule::CalendarDate;

constexpr const char* kUsage =
    "Usage: lexigrid daily --list [--json]\n"
    "  Prints the daily challenge's stored record in the data folder: when a challenge was last offered and\n"
    "  last completed, the saved progress of each date, and the solved days (dates as YYYY-MM-DD).\n"
    "  --json   one JSON object\n";

int Fail(const std::string& message) {
    std::cerr << "lexigrid daily: " << message << " (try --help)\n";
    return kUsageError;
}

// Gives null for 0 ticks and for ticks that ToTimePoint can't convert, so the listing shows no
// date rather than a misleading one.
nlohmann::ordered_json Moment(int64_t ticks) {
    auto time = services::UtcTicks::ToTimePoint(ticks);
    if (ticks == 0 || !time) return nullptr;
    return services::UtcTicks::ToIso8601(*time);
}

// Every day marked solved, from the calendar's first month to the current one.
std::vector<CalendarDate> SolvedDays() {
    const StandardModule::GameSettings& settings = StandardModule::GameSettings::Instance();
    const CalendarDate today = StandardModule::DailyChallengeController::Instance()->Today();
    StandardModule::CalendarIOManager io;
    std::vector<CalendarDate> solved;
    // The loop header has no step of its own: month and year advance at the end of the body, where
    // December goes from 12 to 13 and then becomes month 1 of the next year. The current month is
    // included.
    for (int y = settings.startYear, m = settings.startMonth;
         y < today.year || (y == today.year && m <= today.month);) {
        if (io.HasMonthRanking(m, y)) {
            const auto ranking = io.LoadMonthRanking(m, y);
            // Entry 0 of the ranking is day 1, hence d - 1, and just the value 1 counts as solved.
            // Mind the argument order: DaysInMonth takes the year first, the ranking calls the
            // month first.
            for (int d = 1; d <= CalendarDate::DaysInMonth(y, m); ++d)
                if (ranking[static_cast<size_t>(d - 1)] == 1) solved.push_back({y, m, d});
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return solved;
}

nlohmann::ordered_json Listing() {
    nlohmann::ordered_json j;
    const auto record = StandardModule::DailyChallengeSaveInfoHandler::Read();
    j["record"] = record ? "found" : "none";
    // Without a record a default one stands in, so the listing has the same keys either way and
    // "record" tells the two cases apart.
    const StandardModule::DailyChallengeUserInfo info = record.value_or(StandardModule::DailyChallengeUserInfo{});
    j["lastShownDailyChallengeTicks"] = info.lastShownDailyChallengeTicks;
    j["lastShown"] = Moment(info.lastShownDailyChallengeTicks);
    j["lastCompletedDailyChallengeTicks"] = info.lastCompletedDailyChallengeTicks;
    j["lastCompleted"] = Moment(info.lastCompletedDailyChallengeTicks);
    // ordered_json keeps its members in a vector, so adding another key to j can invalidate this
    // reference. Finish with progress before "solvedDays" is added.
    auto& progress = j["savedDailyChallenges"] = nlohmann::ordered_json::array();
    if (info.savedDailyChallenges)
        for (const auto& [key, text] : *info.savedDailyChallenges) {
            const auto date = StandardModule::DailyChallengeKey::DateOf(key);
            // The last argument turns parse exceptions off: text that isn't JSON comes back
            // discarded and is listed as a plain string instead of ending the command.
            const auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
            progress.push_back(
                {{"date", date ? nlohmann::ordered_json(date->ToIso()) : nlohmann::ordered_json(nullptr)},
                 {"key", key},
                 {"progress", parsed.is_discarded() ? nlohmann::ordered_json(text) : parsed}});
        }
    auto& solved = j["solvedDays"] = nlohmann::ordered_json::array();
    for (const CalendarDate& d : SolvedDays()) solved.push_back(d.ToIso());
    return j;
}

void PrintText(const nlohmann::ordered_json& j) {
    auto moment = [](const nlohmann::ordered_json& m, const char* none) {
        return m.is_null() ? std::string(none) : m.get<std::string>();
    };
    if (j["record"] == "none") std::cout << "No daily challenge record in this data folder.\n";
    std::cout << "Last offered:   " << moment(j["lastShown"], "never") << "\n";
    std::cout << "Last completed: " << moment(j["lastCompleted"], "not since the last offer") << "\n";
    std::cout << "Saved progress:" << (j["savedDailyChallenges"].empty() ? " none" : "") << "\n";
    for (const auto& p : j["savedDailyChallenges"]) {
        const std::string date = p["date"].is_null() ? "(date unknown)" : p["date"].get<std::string>();
        const auto& level = p["progress"];
        std::string state;
        // Progress that couldn't be parsed is a string here, so it is listed without a board
        // state.
        if (level.is_object() && level.contains("ActiveBoardState"))
            state = ", board state " + level["ActiveBoardState"].dump();
        std::cout << "  " << date << "  key " << p["key"].get<std::string>() << state << "\n";
    }
    std::cout << "Solved days:" << (j["solvedDays"].empty() ? " none" : "") << "\n";
    for (const auto& d : j["solvedDays"]) std::cout << "  " << d.get<std::string>() << "\n";
}

int Run(const std::vector<std::string>& args) {
    bool list = false, json = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--list") list = true;
        else if (arg == "--json") json = true;
        else return Fail("unknown option '" + arg + "'");
    }
    // --json alone is refused too, because it picks the form of the output and not the action.
    if (!list) return Fail("nothing to do: give --list");
    // A listing reports what it finds; the reader's own notes (a missing file, the text it reads) are not news.
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    const nlohmann::ordered_json listing = Listing();
    if (json) std::cout << listing.dump() << "\n";
    else PrintText(listing);
    // A failed write leaves the stream in a failed state, so this one check after the flush covers
    // the whole listing, for example when the disk is full.
    if (!std::cout.flush()) {
        std::cerr << "lexigrid daily: could not write the listing\n";
        return 1;
    }
    return 0;
}

const CommandRegistration registration("daily", Run);

}  // namespace
}  // namespace lexigrid
