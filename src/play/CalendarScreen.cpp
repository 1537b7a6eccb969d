/*
 * Runs the calendar's logic over an abstract view: which month is shown, which days can be chosen
 * and which one is selected. Show and the month arrows end in Refresh, which loads the month's
 * medals, lays out the cells, marks them and sets the arrows. Marking selects a default day
 * through the same Select that a click on a cell uses. Select records the date in GameSettings and
 * tells the controller, so merely opening a month changes both when it has an active day.
 */
#include "play/CalendarScreen.h"

#include <cctype>
#include <ctime>

#include "daily/DailyChallengeController.h"
#include "daily/GameSettings.h"
#include "engine/core/GameObject.h"

namespace lexigrid {
namespace {

using StandardModule::CalendarDate;
using StandardModule::GameSettings;

// The C library counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
// January 2024.
CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetActive(const engine::ObjectRef<engine::GameObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

}  // namespace

// Both clocks are plain function members and can be replaced before Show. The default today asks
// the controller on each call, so the controller must outlive this screen.
CalendarScreen::CalendarScreen(AbstractCalendarView& v, StandardModule::DailyChallengeController& c)
    : view(v), controller(c), today([&c] { return c.Today(); }), localToday(LocalToday) {}

// Month must be 1 to 12, as it indexes the name table directly. The cast to unsigned char is
// needed because toupper is undefined for negative values other than EOF.
std::string CalendarScreen::MonthTitle(int month, int year) {
    std::string title =
        std::string(StandardModule::CalendarIOManager::kMonthNames[month - 1]) + " " + std::to_string(year);
    for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return title;
}

void CalendarScreen::Show() {
    isCalendarPanel = true;
    view.ShowMainPanel(true);
    view.InitView();
    cellBaseShift = 0;
    const CalendarDate now = today();
    currentMonth = now.month;
    currentYear = now.year;
    Refresh();
}

void CalendarScreen::Refresh() {
    if (ioManager.HasMonthRanking(currentMonth, currentYear)) {
        medalRanking = ioManager.LoadMonthRanking(currentMonth, currentYear);
    } else {
        // A month without a record gets a zeroed one, saved at once; MarkMonth counts a zero as
        // unsolved.
        medalRanking = {};
        ioManager.SaveMonthRanking(currentMonth, currentYear, medalRanking);
    }
    tournamentData = ioManager.InitTournament(today());
    view.HideAllCells();
    view.ShowMonthYear(MonthTitle(currentMonth, currentYear));
    // Layout goes before marking: MarkMonth reads the active flags set here, and clearing a cell
    // would hide the solved picture again.
    LayOutMonth();
    MarkMonth();
    SetArrows();
    isMonthRankingPanel = true;
}

// With a start date of 5 March and both clocks at 20 March, days 5 to 20 are active, and days 1 to
// 4 and 21 onwards are not.
bool CalendarScreen::IsDayActive(const CalendarDate& date) const {
    const CalendarDate start = GameSettings::Instance().StartDate();
    const CalendarDate now = today();
    const CalendarDate local = localToday();
    // A month that is over by the device's clock is open whole, also before the calendar's first date.
    const bool monthOver = local.year > currentYear || local.month > currentMonth;
    return date == start || (date > start && date < now) || monthOver || date == now;
}

void CalendarScreen::LayOutMonth() {
    // Monday = 1 ... Sunday = 7: cell 0 stays empty and the first row starts on Sunday.
    cellBaseShift = CalendarDate{currentYear, currentMonth, 1}.IsoWeekday();
    const int days = CalendarDate::DaysInMonth(currentYear, currentMonth);
    for (int d = 1; d <= days; ++d) {
        // In a month starting on a Wednesday the shift is 3, so day 1 goes to cell 3 and day 31 to
        // cell 33. The highest case, shift 7 with 31 days, ends at cell 37, still inside the 42.
        const int cell = CellOf(d);
        view.CellObjSetActive(cell, true);
        // Clearing comes first, since it would undo the active flag and number colour set below.
        view.CellViewHideComponents(cell);
        view.CellViewSetDate(cell, d);
        view.CellViewSetActiveCell(cell, IsDayActive({currentYear, currentMonth, d}));
    }
}

void CalendarScreen::MarkMonth() {
    for (int i = 0; i < AbstractCalendarView::kCells; ++i) view.CellViewShowHalo(i, false);
    int latestUnsolved = -1, latestSolved = -1;
    const int days = CalendarDate::DaysInMonth(currentYear, currentMonth);
    for (int i = 0; i < days; ++i) {
        const int cell = CellOf(i + 1);
        if (!view.CellViewIsActiveCell(cell)) continue;
        if (medalRanking[static_cast<size_t>(i)] == 0) {
            latestUnsolved = i;
        } else {
            view.CellViewUpdateSprite(cell, solvedSprite);
            latestSolved = i;
        }
    }
    // The played date is copied out and cleared before the default day is selected, because Select
    // stores a new date in the same setting.
    GameSettings& settings = GameSettings::Instance();
    const CalendarDate played = settings.CalendarGameDate();
    if (played.year == currentYear && played.month == currentMonth && played.day >= 1 && played.day <= days) {
        // Only a day the level just solved gets its medal shown off, once.
        if (settings.calendarGameJustSolved && medalRanking[static_cast<size_t>(played.day - 1)] == 1)
            view.CellViewAnimateGoldMedal(CellOf(played.day));
        settings.calendarGameJustSolved = false;
        settings.ClearCalendarGameDate();
    }
    // The latest unsolved active day wins, otherwise the latest solved one. If days 1 to 10 are
    // active and only 4 and 9 are unsolved, day 9 is picked. With no active day nothing is
    // selected.
    const int pick = latestUnsolved >= 0 ? latestUnsolved : latestSolved;
    if (pick >= 0) Select(CellOf(pick + 1));
}

void CalendarScreen::SetArrows() {
    const CalendarDate start = GameSettings::Instance().StartDate();
    const CalendarDate now = today();
    // Months are compared by their first day, so a start date of 15 March still gives no previous
    // arrow in March.
    const bool prev = CalendarDate{currentYear, currentMonth, 1} > CalendarDate{start.year, start.month, 1};
    const bool next = CalendarDate{currentYear, currentMonth, 1} < CalendarDate{now.year, now.month, 1};
    view.ShowArrows(prev, next);
}

void CalendarScreen::OnPrevMonthClick() {
    const CalendarDate start = GameSettings::Instance().StartDate();
    // Same limit as the arrow's, checked again so that a call without a visible arrow can't leave
    // the range.
    if (CalendarDate{currentYear, currentMonth, 1} <= CalendarDate{start.year, start.month, 1}) return;
    if (--currentMonth < 1) {
        currentMonth = 12;
        --currentYear;
    }
    Refresh();
}

void CalendarScreen::OnNextMonthClick() {
    const CalendarDate now = today();
    if (CalendarDate{currentYear, currentMonth, 1} >= CalendarDate{now.year, now.month, 1}) return;
    if (++currentMonth > 12) {
        currentMonth = 1;
        ++currentYear;
    }
    Refresh();
}

void CalendarScreen::OnCellCick(int clickCellIndex) {
    if (clickCellIndex < 0 || clickCellIndex >= AbstractCalendarView::kCells) return;
    if (!view.CellViewIsActiveCell(clickCellIndex)) return;
    Select(clickCellIndex);
}

// The day is read back from the view's cell, so the cell must have been dated by LayOutMonth
// first.
void CalendarScreen::Select(int cellIndex) {
    if (prevClickCellIndex >= 0) view.CellViewShowHalo(prevClickCellIndex, false);
    view.CellViewShowHalo(cellIndex, true);
    prevClickCellIndex = cellClickIndex = cellIndex;
    const int day = view.CellViewGetDate(cellIndex);
    GameSettings::Instance().SetCalendarGameDate({currentYear, currentMonth, day});
    selectedDaySolved = ioManager.GetDayMedal(day, currentMonth, currentYear) == 1;
    ShowSelectionControls();
    controller.OnNewDateSelected(currentYear, currentMonth, day);
}

// An unsolved day offers play and a solved one check, never both.
void CalendarScreen::ShowSelectionControls() {
    SetActive(solvedIconForSelectedDate, selectedDaySolved);
    SetActive(unSolvedIconForSelectedDate, !selectedDaySolved);
    SetActive(playButton, !selectedDaySolved);
    SetActive(checkButton, selectedDaySolved);
}

// The controller is told first and destroyScreen comes last, since it may remove the object that
// owns this screen; no member should be used after it. OnCheck and Close keep the same order.
void CalendarScreen::OnChalengePlay() {
    controller.OnPlayClicked();
    if (destroyScreen) destroyScreen();
}

void CalendarScreen::OnCheck() {
    controller.OnCheckClicked();
    if (destroyScreen) destroyScreen();
}

void CalendarScreen::Close() {
    controller.OnCloseClicked();
    if (destroyScreen) destroyScreen();
}

}  // namespace lexigrid
