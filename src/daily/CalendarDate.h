#pragma once
#include <compare>
#include <optional>
#include <string>

#include "services/UtcTicks.h"

namespace StandardModule {

// A civil date (year, month 1 to 12, day 1 to 31) and the little calendar arithmetic the daily challenge
// needs.
struct CalendarDate {
    int year = 0, month = 0, day = 0;

    auto operator<=>(const CalendarDate&) const = default;

    static CalendarDate Of(services::UtcTicks::TimePoint time);
    // None unless the fields name a real date.
    static std::optional<CalendarDate> Make(int year, int month, int day);
    // The date's midnight.
    services::UtcTicks::TimePoint Midnight() const;
    static int DaysInMonth(int year, int month);
    // Monday = 1 ... Saturday = 6, Sunday = 7.
    int IsoWeekday() const;
    // "2024-03-05".
    std::string ToIso() const;
    static std::optional<CalendarDate> ParseIso(const std::string& text);
};

}  // namespace StandardModule
