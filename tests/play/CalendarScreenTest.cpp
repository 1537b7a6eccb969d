/*
 * Drives the calendar screen against a fake view that records cells, title, arrows and medal
 * animations, with the date faked in both the game clock and the screen's local clock. A test sets
 * today, marks days as solved if it needs to, opens the screen and reads what the view was left
 * with. Taps go in as cell indices, which CellOfDay looks up from the day. Settings and
 * preferences are shared by the whole process, so the fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "daily/CalendarIOManager.h"
#include "daily/DailyChallengeController.h"
#include "daily/GameSettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/GameClock.h"
#include "play/CalendarScreen.h"
#include "services/UtcTicks.h"

using namespace lexigrid;
using StandardModule::CalendarDate;
using StandardModule::CalendarIOManager;
using StandardModule::GameSettings;

namespace {

// The cells as the screen left them, and what it asked for.
struct FakeCalendarView : AbstractCalendarView {
    struct Cell {
        bool visible = false, active = false, halo = false, solved = false;
        // -1 stands for a cell without a date, so it never matches a real day.
        int date = -1;
    };
    // The overrides index with at(), so a cell number outside the grid throws instead of
    // corrupting memory.
    std::array<Cell, kCells> cells;
    std::string title;
    bool prevArrow = false, nextArrow = false;
    std::vector<int> medalAnimations;

    void ShowMainPanel(bool) override {}
    void InitView() override {}
    void HideAllCells() override { cells = {}; }
    void CellObjSetActive(int i, bool on) override { cells.at(i).visible = on; }
    // Keeps only the visibility; the date and all marks go back to their defaults.
    void CellViewHideComponents(int i) override { cells.at(i) = {cells.at(i).visible, false, false, false, -1}; }
    void CellViewSetDate(int i, int date) override { cells.at(i).date = date; }
    void CellViewSetActiveCell(int i, bool on) override { cells.at(i).active = on; }
    // The sprite is ignored: any sprite update counts as the solved mark.
    void CellViewUpdateSprite(int i, const Sprite&) override { cells.at(i).solved = true; }
    // Appended rather than flagged, so an animation played twice would show up as two entries.
    void CellViewAnimateGoldMedal(int i) override { medalAnimations.push_back(i); }
    void CellViewShowHalo(int i, bool on) override { cells.at(i).halo = on; }
    bool CellViewIsActiveCell(int i) const override { return cells.at(i).active; }
    int CellViewGetDate(int i) const override { return cells.at(i).date; }
    void ShowMonthYear(const std::string& info) override { title = info; }
    void ShowArrows(bool prev, bool next) override {
        prevArrow = prev;
        nextArrow = next;
    }
    void ShowRankingPanel(const std::string&, bool, const Sprite&, const std::string&, const std::string&) override {}
    void InitTournamentManager(std::function<void()>, std::function<void()>, bool) override {}
    void InitTournamentRecord() override {}

    // Hidden cells are skipped even if they still hold a date. The result is -1 when the day is
    // not shown.
    int CellOfDay(int day) const {
        for (int i = 0; i < kCells; ++i)
            if (cells[i].visible && cells[i].date == day) return i;
        return -1;
    }
    // Listed in cell order, so tests can compare the result with an ascending run of days.
    std::vector<int> ActiveDays() const {
        std::vector<int> days;
        for (const Cell& c : cells)
            if (c.visible && c.active) days.push_back(c.date);
        return days;
    }
    int Selected() const {
        for (int i = 0; i < kCells; ++i)
            if (cells[i].halo) return cells[i].date;
        return -1;
    }
};

class CalendarScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        GameSettings& s = GameSettings::Instance();
        // Copied before the changes below, so that TearDown can put back what was there.
        saved = s;
        s.startDay = 10;
        s.startMonth = 9;
        s.startYear = 2024;
        s.ClearCalendarGameDate();
        s.calendarGameJustSolved = false;
        // The lambda reads today at each call, so a test may change the date after SetUp. It
        // captures the fixture, which is why TearDown has to remove it.
        StandardModule::GameClock::SetSource([this] { return today.Midnight() + std::chrono::hours(12); });
    }
    void TearDown() override {
        GameSettings::Instance() = saved;
        StandardModule::GameClock::SetSource(nullptr);
        engine::PlayerPrefs::DeleteAll();
    }
    // A screen whose local clock agrees with the trusted one.
    CalendarScreen Open() {
        CalendarScreen screen(view, controller);
        // Set before Show, so the first display already uses the fake date. The lambda captures
        // the fixture and not the screen, so it stays valid when the screen is returned by value.
        screen.localToday = [this] { return today; };
        screen.Show();
        return screen;
    }
    // Loads the month before saving it, so days solved earlier are kept. Rankings are indexed from
    // zero: day 20 is entry 19.
    void Solve(int day, int month, int year) {
        CalendarIOManager io;
        auto ranking = io.LoadMonthRanking(month, year);
        ranking[static_cast<size_t>(day - 1)] = 1;
        io.SaveMonthRanking(month, year, ranking);
    }

    GameSettings saved;
    CalendarDate today{2024, 9, 20};
    FakeCalendarView view;
    StandardModule::DailyChallengeController controller;
};

TEST_F(CalendarScreenTest, FirstRowStartsOnSunday) {
    today = {2024, 9, 20};  // 1 September 2024 is a Sunday
    CalendarScreen sunday = Open();
    // A month that starts on a Sunday begins at cell 7, not 0, so day 30 lands on 7 + 29 = 36. One
    // that starts on a Monday begins at cell 1, which puts day 31 on cell 31.
    EXPECT_EQ(view.CellOfDay(1), 7);
    EXPECT_EQ(view.CellOfDay(30), 36);
    EXPECT_EQ(view.title, "SEPTEMBER 2024");

    today = {2024, 7, 20};  // 1 July 2024 is a Monday
    // The calendar would otherwise start in September, after the month shown here.
    GameSettings::Instance().startMonth = 7;
    CalendarScreen monday = Open();
    EXPECT_EQ(view.CellOfDay(1), 1);
    EXPECT_EQ(view.CellOfDay(31), 31);
    EXPECT_FALSE(view.cells[0].visible);
}

TEST_F(CalendarScreenTest, FirstMonthOpensFromTheStartDateToToday) {
    CalendarScreen screen = Open();
    std::vector<int> expected;
    // Both ends are open: the start day and today, 11 days in all.
    for (int d = 10; d <= 20; ++d) expected.push_back(d);
    EXPECT_EQ(view.ActiveDays(), expected);
    EXPECT_FALSE(view.prevArrow);    // the calendar's first month
    EXPECT_FALSE(view.nextArrow);    // the current month
    EXPECT_EQ(view.Selected(), 20);  // today, unsolved
    EXPECT_FALSE(screen.selectedDaySolved);
    EXPECT_EQ(GameSettings::Instance().CalendarGameDate(), (CalendarDate{2024, 9, 20}));
    // Year, month and day are joined without padding, so September is 9 and not 09.
    EXPECT_EQ(controller.GetCurrentDailyChallengeKey(), "2024920");

    screen.OnCellCick(view.CellOfDay(9));   // before the start: ignored
    screen.OnCellCick(view.CellOfDay(25));  // after today: ignored
    EXPECT_EQ(view.Selected(), 20);
    screen.OnCellCick(view.CellOfDay(12));
    EXPECT_EQ(view.Selected(), 12);
    EXPECT_EQ(GameSettings::Instance().CalendarGameDate(), (CalendarDate{2024, 9, 12}));
}

TEST_F(CalendarScreenTest, DefaultSelectionIsTheLatestUnsolvedDayThenTheLatestSolved) {
    // With 20 and 19 solved, the latest day still open to play is 18.
    Solve(20, 9, 2024);
    Solve(19, 9, 2024);
    CalendarScreen screen = Open();
    EXPECT_TRUE(view.cells[static_cast<size_t>(view.CellOfDay(20))].solved);
    EXPECT_EQ(view.Selected(), 18);

    // Together with 19 and 20 this solves every open day, so the selection goes back to the latest
    // one.
    for (int d = 10; d <= 18; ++d) Solve(d, 9, 2024);
    CalendarScreen allSolved = Open();
    EXPECT_EQ(view.Selected(), 20);
    EXPECT_TRUE(allSolved.selectedDaySolved);  // the check button, not play
}

TEST_F(CalendarScreenTest, ArrowsAndPastMonths) {
    today = {2024, 11, 5};
    CalendarScreen screen = Open();
    EXPECT_TRUE(view.prevArrow);
    EXPECT_FALSE(view.nextArrow);
    screen.OnNextMonthClick();  // hidden arrow: nothing happens
    EXPECT_EQ(screen.currentMonth, 11);
    screen.OnPrevMonthClick();
    EXPECT_EQ(screen.currentMonth, 10);
    EXPECT_EQ(view.ActiveDays().size(), 31u);  // a month gone by is open whole
    EXPECT_TRUE(view.prevArrow);
    EXPECT_TRUE(view.nextArrow);
    screen.OnPrevMonthClick();
    // While September is the current month, as in the tests above, days before the 10th are
    // closed; once it has passed, the start day no longer limits it.
    EXPECT_EQ(view.ActiveDays().size(), 30u);  // also the days before the first date
    EXPECT_FALSE(view.prevArrow);
    // This is the first month, so going back further is ignored and the month stays 9.
    screen.OnPrevMonthClick();
    EXPECT_EQ(screen.currentMonth, 9);
}

TEST_F(CalendarScreenTest, YearTurnsWithTheArrows) {
    today = {2025, 1, 3};
    CalendarScreen screen = Open();
    screen.OnPrevMonthClick();
    EXPECT_EQ(screen.currentMonth, 12);
    EXPECT_EQ(screen.currentYear, 2024);
    EXPECT_EQ(view.title, "DECEMBER 2024");
    screen.OnNextMonthClick();
    EXPECT_EQ(screen.currentYear, 2025);
}

TEST_F(CalendarScreenTest, JustSolvedDayShowsItsMedalOnce) {
    controller.Init("", nullptr);
    // The completion is credited to this chosen date, not to today, which is the 20th.
    GameSettings::Instance().SetCalendarGameDate({2024, 9, 15});
    controller.OnDailyChallengeCompleted();
    CalendarScreen back = Open();
    EXPECT_EQ(view.medalAnimations, std::vector<int>{view.CellOfDay(15)});
    // Emptied so that any entry found below must come from the tap or the second opening.
    view.medalAnimations.clear();
    back.OnCellCick(view.CellOfDay(15));  // the solved day chosen again, then the calendar reopened
    CalendarScreen again = Open();
    EXPECT_TRUE(view.medalAnimations.empty());
}

}  // namespace
