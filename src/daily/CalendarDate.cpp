/*
 * Converts between time points, civil dates and ISO text through the std::chrono calendar types.
 * Make is the gate that turns away impossible dates, and ParseIso goes through it; the other
 * conversions take the fields as they are.
 */
#include "daily/CalendarDate.h"

#include <chrono>
#include <cstdio>

namespace StandardModule {
namespace {

namespace chr = std::chrono;

chr::year_month_day Ymd(const CalendarDate& d) {
    return chr::year{d.year} / chr::month{static_cast<unsigned>(d.month)} / chr::day{static_cast<unsigned>(d.day)};
}

}  // namespace

CalendarDate CalendarDate::Of(services::UtcTicks::TimePoint time) {
    // Floor, not truncation, so a moment before 1970 falls on its own day and not the next one.
    const chr::year_month_day ymd{chr::floor<chr::days>(time)};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<CalendarDate> CalendarDate::Make(int y, int m, int d) {
    // Tested before the casts to unsigned, where a large or negative number could wrap into a
    // valid one; ok() then catches dates such as 30 February.
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    CalendarDate date{y, m, d};
    if (!Ymd(date).ok()) return std::nullopt;
    return date;
}

services::UtcTicks::TimePoint CalendarDate::Midnight() const {
    return chr::time_point_cast<services::UtcTicks::Duration>(chr::sys_days{Ymd(*this)});
}

int CalendarDate::DaysInMonth(int y, int m) {
    const chr::year_month_day_last last{chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int CalendarDate::IsoWeekday() const {
    return static_cast<int>(chr::weekday{chr::sys_days{Ymd(*this)}}.iso_encoding());
}

std::string CalendarDate::ToIso() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<CalendarDate> CalendarDate::ParseIso(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The extra %c must stay unmatched: "2024-3-5xx" also has ten characters but converts four
    // items and is refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    return Make(y, m, d);
}

}  // namespace StandardModule
