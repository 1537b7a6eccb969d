#pragma once
#include <array>
#include <string>
#include <vector>

#include "daily/CalendarDate.h"

namespace StandardModule {

// One month's summary for the calendar's ranking panels: solved days of the month's days.
struct CalendarMonthData {
    int year = 0, month = 0;
    int earn = 0;   // solved days
    int total = 0;  // days in the month
};

// Which days of a month were solved (1) or not (0), one engine setting per day.
class CalendarIOManager {
public:
    using MonthRanking = std::array<int, 31>;
    static constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};
    // The first month a record may exist for.
    static constexpr int kFirstRecordYear = 2019, kFirstRecordMonth = 10;

    // The setting of day index `dayIndex` (0 for the 1st) of a month.
    static std::string DayKey(int dayIndex, int month, int year);

    bool HasMonthRanking(int month, int year) const;
    MonthRanking LoadMonthRanking(int month, int year) const;
    void SaveMonthRanking(int month, int year, const MonthRanking& monthRanking) const;
    // The value of `day` (1-based) when the month has a record; beyond the array, its last entry; below 1, 0.
    int GetDayMedal(int day, int month, int year) const;
    // By the device's local clock.
    static bool IsToday(int day, int month, int year);

    // From the first month with a record, one summary per consecutive month with a record. The search for
    // that first month ends at `today`'s month.
    std::vector<CalendarMonthData> InitTournament(const CalendarDate& today) const;
    CalendarMonthData CreateTournamentData(int month, int year) const;
    static int CountMedals(const MonthRanking& medal);
};

}  // namespace StandardModule
