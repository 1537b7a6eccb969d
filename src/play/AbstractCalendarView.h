#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace lexigrid {

// What the calendar screen draws on: 42 day cells (6 rows of 7, index 0 top left), the month title, two
// arrows and the ranking panel. The screen's layout implements it; tests use a recording fake.
class AbstractCalendarView {
public:
    static constexpr int kCells = 42;
    using Sprite = std::shared_ptr<const engine::Sprite>;

    virtual ~AbstractCalendarView() = default;
    virtual void ShowMainPanel(bool isCalendar) = 0;
    virtual void InitView() = 0;
    virtual void HideAllCells() = 0;
    virtual void CellObjSetActive(int index, bool isActive) = 0;
    // Clears the cell: grey number, inactive, no picture.
    virtual void CellViewHideComponents(int index) = 0;
    virtual void CellViewSetDate(int index, int data) = 0;
    virtual void CellViewSetActiveCell(int index, bool isActive) = 0;
    virtual void CellViewUpdateSprite(int index, const Sprite& sprite) = 0;
    virtual void CellViewAnimateGoldMedal(int index) = 0;
    virtual void CellViewShowHalo(int index, bool visible) = 0;
    virtual bool CellViewIsActiveCell(int index) const = 0;
    virtual int CellViewGetDate(int index) const = 0;
    virtual void ShowMonthYear(const std::string& info) = 0;
    virtual void ShowArrows(bool isPrev, bool isNext) = 0;
    virtual void ShowRankingPanel(const std::string& name, bool isMonthRanking, const Sprite& medalSpr,
                                  const std::string& rankText, const std::string& progressText) = 0;
    virtual void InitTournamentManager(std::function<void()> OnChalengeBack, std::function<void()> OnChalengePlay,
                                       bool hasMedal) = 0;
    virtual void InitTournamentRecord() = 0;
};

}  // namespace lexigrid
