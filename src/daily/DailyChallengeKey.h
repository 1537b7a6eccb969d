#pragma once
#include <optional>
#include <string>

#include "daily/CalendarDate.h"

namespace StandardModule {

// The text a date's daily-challenge progress is kept under. The short form writes year, month and day
// one after another without leading zeros (5 March 2024 gives "202435"). It is ambiguous for 11-19 and
// 21-29 January, which share theirs with 1-9 November and 1-9 December ("2024112" is both 12 January and
// 2 November), so those dates alone are stored under the zero-padded form ("20240112", "20241102"); no
// short key ever looks like a padded one (a short key's month never starts with 0 and its day never does).
class DailyChallengeKey {
public:
    // The key progress is stored under: the short form, or the padded form for the dates above.
    static std::string For(const CalendarDate& date);
    // Always the short form (the analytics values built from the date keep it).
    static std::string ShortForm(const CalendarDate& date);
    static bool SharesShortForm(const CalendarDate& date);
    // The date a stored key belongs to; none for a short-form key that two dates share, or no key at all.
    static std::optional<CalendarDate> DateOf(const std::string& key);
};

}  // namespace StandardModule
