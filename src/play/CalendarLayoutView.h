#pragma once
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Prefab.h"
#include "play/AbstractCalendarView.h"
#include "play/CalendarScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace lexigrid {

// The calendar screen as built from assets/data/calendar.json: its day cells, title, arrows, selection
// badge and buttons, driven by a CalendarScreen. It removes itself when the player plays, checks or closes.
class CalendarLayoutView : public engine::Component, public AbstractCalendarView {
public:
    // The shipped calendar data (read once; an empty object, logged, when it cannot be read).
    static const nlohmann::json& Data();
    // Builds the calendar from `data` under `parent` in the light or dark colours and shows today's month.
    static CalendarLayoutView* Build(engine::GameObject* parent, const nlohmann::json& data, bool dark);
    // What the daily challenge's button creates: the shipped calendar in the colours of the current setting.
    static engine::Prefab Template();

    CalendarScreen* screen() const { return screen_.get(); }

    void ShowMainPanel(bool isCalendar) override;
    void InitView() override;
    void HideAllCells() override;
    void CellObjSetActive(int index, bool isActive) override;
    void CellViewHideComponents(int index) override;
    void CellViewSetDate(int index, int data) override;
    void CellViewSetActiveCell(int index, bool isActive) override;
    void CellViewUpdateSprite(int index, const Sprite& sprite) override;
    void CellViewAnimateGoldMedal(int index) override;
    void CellViewShowHalo(int index, bool visible) override;
    bool CellViewIsActiveCell(int index) const override;
    int CellViewGetDate(int index) const override;
    void ShowMonthYear(const std::string& info) override;
    void ShowArrows(bool isPrev, bool isNext) override;
    // The ranking and tournament panels are not part of this screen.
    void ShowRankingPanel(const std::string&, bool, const Sprite&, const std::string&, const std::string&) override {}
    void InitTournamentManager(std::function<void()>, std::function<void()>, bool) override {}
    void InitTournamentRecord() override {}

    // A day cell (`CellView`): its date (-1 when empty) and whether it can be chosen.
    struct CellView {
        engine::ObjectRef<engine::GameObject> object, halo;
        engine::ObjectRef<engine::Image> solved;
        engine::ObjectRef<engine::Text> number;
        engine::ObjectRef<engine::Button> button;
        int dateNumb = -1;
        bool isActiveCell = false;
    };
    const CellView& cell(int index) const { return cells_.at(static_cast<size_t>(index)); }
    const engine::Text* title() const { return title_.get(); }
    bool prevArrowShown() const;
    bool nextArrowShown() const;

private:
    CellView* Cell(int index);
    void Colour(int index);

    std::array<CellView, kCells> cells_{};
    engine::ObjectRef<engine::Text> title_;
    engine::ObjectRef<engine::GameObject> prevArrow_, nextArrow_, panel_;
    engine::Color colorDayShow_, colorDayHide_;
    std::unique_ptr<CalendarScreen> screen_;
};

}  // namespace lexigrid
