/*
 * Builds the text key of a date and finds the date of a key. For picks the padded form where
 * SharesShortForm reports a clash, and DateOf accepts only a date that For turns back into the
 * same key, so the two directions must change together.
 */
#include "daily/DailyChallengeKey.h"

#include <cstdio>

namespace StandardModule {

std::string DailyChallengeKey::ShortForm(const CalendarDate& date) {
    return std::to_string(date.year) + std::to_string(date.month) + std::to_string(date.day);
}

bool DailyChallengeKey::SharesShortForm(const CalendarDate& date) {
    // 10, 20, 30 and 31 January do not clash: "110" would be day 0 of November, and there is no
    // month 13.
    const bool januaryTwoDigit =
        date.month == 1 && ((date.day >= 11 && date.day <= 19) || (date.day >= 21 && date.day <= 29));
    const bool lateMonthOneDigit = (date.month == 11 || date.month == 12) && date.day <= 9;
    return januaryTwoDigit || lateMonthOneDigit;
}

std::string DailyChallengeKey::For(const CalendarDate& date) {
    if (!SharesShortForm(date)) return ShortForm(date);
    char padded[32];
    std::snprintf(padded, sizeof padded, "%d%02d%02d", date.year, date.month, date.day);
    return padded;
}

std::optional<CalendarDate> DailyChallengeKey::DateOf(const std::string& key) {
    // Four-digit years: the rest is the month and the day, split in every way that could give a date.
    if (key.size() < 6 || key.size() > 8) return std::nullopt;
    for (char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    const int year = std::stoi(key.substr(0, 4));
    const std::string rest = key.substr(4);
    // "2024112" splits into 12 January and 2 November, but For pads both, so neither matches and
    // there is no date. "20240112" fails as month 0, then matches as 12 January.
    for (size_t monthDigits = 1; monthDigits <= 2 && monthDigits < rest.size(); ++monthDigits) {
        auto date =
            CalendarDate::Make(year, std::stoi(rest.substr(0, monthDigits)), std::stoi(rest.substr(monthDigits)));
        if (date && For(*date) == key) return date;
    }
    return std::nullopt;
}

}  // namespace StandardModule
