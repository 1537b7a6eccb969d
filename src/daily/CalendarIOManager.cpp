/*
 * Keeps a month's solved days as one integer setting per day and sums them into monthly summaries.
 * Loading and saving share DayKey, and the setting of the month's first day stands for the whole
 * record. InitTournament looks for the first recorded month, then collects summaries up to the
 * given date's month.
 */
#include "daily/CalendarIOManager.h"

#include <algorithm>
#include <ctime>
#include <numeric>

#include "engine/prefs/PlayerPrefs.h"

namespace StandardModule {
namespace {

// Written with one leading zero for values of 8 or less: the stored keys of earlier releases.
std::string OldPadded(int value) { return (value <= 8 ? "0" : "") + std::to_string(value); }

void NextMonth(int& month, int& year) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

}  // namespace

// Index 0 of March 2024 gives "00032024", index 9 of October 2020 gives "9102020". Saved records
// are found by this exact spelling.
std::string CalendarIOManager::DayKey(int dayIndex, int month, int year) {
    return OldPadded(dayIndex) + OldPadded(month) + std::to_string(year);
}

// SaveMonthRanking writes index 0 even when its value is 0, so a saved month counts as recorded
// whether or not the 1st was solved.
bool CalendarIOManager::HasMonthRanking(int month, int year) const {
    return engine::PlayerPrefs::HasKey(DayKey(0, month, year));
}

CalendarIOManager::MonthRanking CalendarIOManager::LoadMonthRanking(int month, int year) const {
    // Zeroed first: in a shorter month the entries past its last day stay 0, so CountMedals can
    // sum the whole array.
    MonthRanking ranking{};
    const int days = CalendarDate::DaysInMonth(year, month);
    for (int i = 0; i < days; ++i)
        ranking[static_cast<size_t>(i)] = engine::PlayerPrefs::GetInt(DayKey(i, month, year), 0);
    return ranking;
}

void CalendarIOManager::SaveMonthRanking(int month, int year, const MonthRanking& monthRanking) const {
    const int days = CalendarDate::DaysInMonth(year, month);
    for (int i = 0; i < days; ++i)
        engine::PlayerPrefs::SetInt(DayKey(i, month, year), monthRanking[static_cast<size_t>(i)]);
}

int CalendarIOManager::GetDayMedal(int day, int month, int year) const {
    if (day < 1 || !HasMonthRanking(month, year)) return 0;
    const MonthRanking ranking = LoadMonthRanking(month, year);
    return ranking[static_cast<size_t>(std::min(day, static_cast<int>(ranking.size()))) - 1];
}

bool CalendarIOManager::IsToday(int day, int month, int year) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900 == year && local.tm_mon + 1 == month && local.tm_mday == day;
}

std::vector<CalendarMonthData> CalendarIOManager::InitTournament(const CalendarDate& today) const {
    const auto beyondToday = [&](int month, int year) {
        return year > today.year || (year == today.year && month > today.month);
    };
    int month = kFirstRecordMonth, year = kFirstRecordYear;
    // With no record and a date in March 2024, the search gives up at April 2024 and returns an
    // empty list.
    while (!HasMonthRanking(month, year)) {
        if (beyondToday(month, year)) return {};
        NextMonth(month, year);
    }
    std::vector<CalendarMonthData> months;
    // The first month without a record ends the list, even if later months have one.
    for (; HasMonthRanking(month, year) && !beyondToday(month, year); NextMonth(month, year))
        months.push_back(CreateTournamentData(month, year));
    return months;
}

CalendarMonthData CalendarIOManager::CreateTournamentData(int month, int year) const {
    return {year, month, CountMedals(LoadMonthRanking(month, year)), CalendarDate::DaysInMonth(year, month)};
}

// The sum equals the number of solved days because a solved day is stored as 1.
int CalendarIOManager::CountMedals(const MonthRanking& medal) { return std::accumulate(medal.begin(), medal.end(), 0); }

}  // namespace StandardModule
