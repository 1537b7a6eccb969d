#pragma once
#include <array>
#include <functional>
#include <vector>

#include "daily/CalendarDate.h"
#include "daily/CalendarIOManager.h"
#include "engine/core/ObjectRef.h"
#include "play/AbstractCalendarView.h"

namespace engine {
class GameObject;
}
namespace StandardModule {
class DailyChallengeController;
}

namespace lexigrid {

// The daily challenge's calendar: one month at a time, its playable days active, solved days marked, a
// default day selected, and play (unsolved day) or check (solved day) for the selection. Each selection
// goes to the daily-challenge controller; the chosen date is kept in GameSettings.
class CalendarScreen {
public:
    using CalendarDate = StandardModule::CalendarDate;

    AbstractCalendarView& view;
    StandardModule::DailyChallengeController& controller;
    int cellBaseShift = 0;
    int currentMonth = 0, currentYear = 0;
    StandardModule::CalendarIOManager::MonthRanking medalRanking{};
    StandardModule::CalendarIOManager ioManager;
    std::vector<StandardModule::CalendarMonthData> tournamentData;
    bool isCalendarPanel = true, isMonthRankingPanel = true;
    int prevClickCellIndex = -1, cellClickIndex = -1;
    // The selected day's state; the screen objects below follow it.
    bool selectedDaySolved = false;
    AbstractCalendarView::Sprite solvedSprite;
    engine::ObjectRef<engine::GameObject> solvedIconForSelectedDate, unSolvedIconForSelectedDate, playButton,
        checkButton;
    // Removes the screen (the object made for it); run after play, check and close.
    std::function<void()> destroyScreen;

    CalendarScreen(AbstractCalendarView& view, StandardModule::DailyChallengeController& controller);

    // First show: the month of today.
    void Show();
    void OnPrevMonthClick();
    void OnNextMonthClick();
    void OnCellCick(int clickCellIndex);
    void OnChalengePlay();
    void OnPlay() { OnChalengePlay(); }
    void OnCheck();
    void Close();

    // The "today" the calendar lays out by (the controller's date); the local clock decides whether a
    // whole month lies in the past.
    std::function<CalendarDate()> today;
    std::function<CalendarDate()> localToday;

    static std::string MonthTitle(int month, int year);

private:
    void Refresh();
    void LayOutMonth();
    void MarkMonth();
    void SetArrows();
    bool IsDayActive(const CalendarDate& date) const;
    void Select(int cellIndex);
    void ShowSelectionControls();
    int CellOf(int day) const { return day - 1 + cellBaseShift; }
};

}  // namespace lexigrid
