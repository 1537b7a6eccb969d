/*
 * Gates the rating prompt with a chain of tests over values kept in PlayerPrefs. Check runs the
 * refusals first, then counts the call, then compares the days since a stored first date with
 * minDays. The other methods steer later checks by rewriting those values: a postponement moves
 * the first date into the future, and a rating stores the version and restarts the date.
 * UpdateRateParms changes only the members in memory, so it has to run before a Check that should
 * use the remote values.
 */
#include "framework/RateScheduler.h"

#include <charconv>

#include "engine/base/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/MoskTime.h"

namespace StandardModule {
namespace {

using engine::PlayerPrefs;
using services::UtcTicks;

// Text that is not entirely one number, or that overflows, counts as 0, so a damaged counter
// starts again.
int64_t ParseCount(const std::string& text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void RateScheduler::Log(const std::string& line) const {
    if (debug) engine::Debug::Log("[RateScheduler] " + line);
}

bool RateScheduler::Check() {
    if (PlayerPrefs::GetString(Key(".disabled"), "false") == "true") {
        Log("Check: the player declined for good.");
        return false;
    }
    if (checkRatingVersion && PlayerPrefs::GetString(Key(".version")) == version) {
        Log("Check: already rated version " + version + ".");
        return false;
    }
    // Only checks that pass both refusals above are counted. With minCount 3, the first two return
    // false and the third goes on to the date test.
    const int64_t count = ParseCount(PlayerPrefs::GetString(Key(".count"), "0")) + 1;
    PlayerPrefs::SetString(Key(".count"), std::to_string(count));
    if (minCount > count) {
        Log("Check: count " + std::to_string(count) + " of " + std::to_string(minCount) + ".");
        return false;
    }

    // The waiting period starts at the first check that reaches minCount, not at the first check
    // of all.
    const UtcTicks::TimePoint now = Utils::MoskTime::GetUtcNow();
    if (PlayerPrefs::GetString(Key(".date"), "null") == "null")
        PlayerPrefs::SetString(Key(".date"), UtcTicks::ToIso8601(now));
    UtcTicks::TimePoint first;
    const std::string ticks = PlayerPrefs::GetString(Key(".strTicks"), "null");
    if (ticks == "null") {
        PlayerPrefs::SetString(Key(".strTicks"), std::to_string(UtcTicks::FromTimePoint(now)));
        const std::string date = PlayerPrefs::GetString(Key(".date"), "null");
        auto parsed = UtcTicks::ParseIso8601(date);
        if (!parsed) engine::Debug::Log("Could not parse date string " + date);
        // An unreadable date falls back to tick 0, so far in the past that the wait counts as over
        // instead of blocking the prompt.
        first = parsed.value_or(*UtcTicks::ToTimePoint(0));
    } else {
        auto parsed = UtcTicks::ParseTicks(ticks);
        // Ticks out of range are not a time: the earliest possible one, as for an unreadable date.
        if (!parsed) engine::Debug::Log("Could not parse date string " + ticks);
        first = parsed.value_or(*UtcTicks::ToTimePoint(0));
    }
    // Rounding down matters for a first date in the future: 12 hours ahead gives -1 and is refused
    // when minDays is 0, where truncation would give 0 and let the prompt through early.
    const int64_t days = std::chrono::floor<std::chrono::days>(now - first).count();
    if (days < minDays) {
        Log("Check: " + std::to_string(days) + " days since the first date, " + std::to_string(minDays) + " needed.");
        return false;
    }
    Log("Check: the prompt may be shown.");
    return true;
}

void RateScheduler::SetFirstDate(int64_t ticks) {
    const auto time = UtcTicks::ToTimePoint(ticks);
    // Ticks that are not a valid time leave both stored forms as they were; otherwise both are
    // written together so that they agree.
    if (!time) return;
    PlayerPrefs::SetString(Key(".date"), UtcTicks::ToIso8601(*time));
    PlayerPrefs::SetString(Key(".strTicks"), std::to_string(ticks));
    Log("SetFirstDate " + UtcTicks::ToIso8601(*time));
}

void RateScheduler::RegisterUserRated() {
    PlayerPrefs::SetString(Key(".version"), version);
    SetFirstDate(Utils::MoskTime::GetUtcNowTicks());
    Log("RegisterUserRated " + version);
}

void RateScheduler::AskLater() {
    const int n = PlayerPrefs::GetInt(kAskLatersKey, 0) + 1;
    PlayerPrefs::SetInt(kAskLatersKey, n);
    // Check adds minDays to the stored date, so it is subtracted here: with askLaterDays 2 and
    // minDays 1 the date moves one day ahead and the prompt returns after two. Once n exceeds
    // maxAskLaters, the date moves seven days ahead.
    const int days = n > maxAskLaters ? 7 : askLaterDays - minDays;
    SetFirstDate(Utils::MoskTime::GetUtcNowTicks() + days * UtcTicks::kPerDay);
    Log("AskLater " + std::to_string(n) + ": again in " + std::to_string(days) + " days.");
}

void RateScheduler::DisableRate() {
    PlayerPrefs::SetString(Key(".disabled"), "true");
    Log("DisableRate");
}

void RateScheduler::Reset() {
    // The postponement tally under kAskLatersKey is not in this list and survives a reset.
    for (const char* suffix : {".disabled", ".version", ".count", ".date", ".strTicks"})
        PlayerPrefs::DeleteKey(Key(suffix));
    Log("Reset");
}

void RateScheduler::UpdateRateParms(int64_t showRateDialog, const std::string& currentVersion,
                                    bool checkRatingVersionValue) {
    minCount = showRateDialog;
    version = currentVersion;
    checkRatingVersion = checkRatingVersionValue;
    Log("UpdateRateParms minCount " + std::to_string(minCount) + ", version " + version);
}

}  // namespace StandardModule
