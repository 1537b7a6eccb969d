#pragma once
#include <filesystem>

#include "daily/CalendarDate.h"

namespace StandardModule {

// The daily challenge's built-in settings ("GameSettings", read from the data folder on first use) and the
// date chosen for play, which is kept in memory only.
class GameSettings {
public:
    int startDay = 1, startMonth = 10, startYear = 2019;  // the calendar's first date
    int calendarGameDay = 0, calendarGameMonth = 0, calendarGameYear = 0;
    // The level just completed marked the chosen date solved: the calendar shows its medal off once.
    bool calendarGameJustSolved = false;

    static GameSettings& Instance();
    // Reads `file`; a missing or unreadable one is logged ("Asset can't found") and the built-in values stay.
    void Load(const std::filesystem::path& file);
    static std::filesystem::path DataFile();

    CalendarDate StartDate() const { return {startYear, startMonth, startDay}; }
    void SetCalendarGameDate(const CalendarDate& date);
    void ClearCalendarGameDate() { SetCalendarGameDate({0, 0, 0}); }
    CalendarDate CalendarGameDate() const { return {calendarGameYear, calendarGameMonth, calendarGameDay}; }
};

}  // namespace StandardModule
