/*
 * Builds the calendar screen's objects from JSON and carries out the drawing calls a
 * CalendarScreen makes on them. Build creates the root, registers how day cells are made, runs the
 * builder over the items, then collects the named parts and hands them to a new CalendarScreen.
 * From there clicks go to that screen, which answers through the overrides here. Those overrides
 * test their part references before use, so a layout lacking a part leaves the matching call
 * without effect.
 */
#include "play/CalendarLayoutView.h"

#include <algorithm>
#include <utility>

#include "daily/DailyChallengeController.h"
#include "engine/animation/Tween.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "play/DialogLayout.h"
#include "play/LayoutBuilder.h"
#include "play/PortraitFit.h"

namespace lexigrid {
namespace {

using engine::GameObject;
using engine::RectTransform;
using nlohmann::json;
using V = LayoutValue;

// The calendar lives only while it is open, so it takes the colours of the mode it opened in.
class ModePainter : public LayoutPainter {
public:
    ModePainter(const LayoutStyle& style, bool dark) : style_(style), dark_(dark) {}
    void Paint(engine::Graphic* graphic, const std::string& role) override {
        // A role the style has no colour for is painted black.
        graphic->SetColor(style_.Colour(role, dark_).value_or(engine::Color::Black()));
    }

private:
    // Held by reference, so the style must outlive the painter; in Build both are locals and the
    // style is declared first.
    const LayoutStyle& style_;
    bool dark_;
};

// The grey of a cleared cell's number, and the fallback when the data gives no dayHide colour.
const engine::Color kClearedNumber{0.5f, 0.5f, 0.5f, 1};

void SetActive(const engine::ObjectRef<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

const json& CalendarLayoutView::Data() {
    // The static is initialised on the first call only, so an edit of the file shows after a
    // restart. With the empty-object fallback Build still runs, just without items.
    static const json data = engine::JsonFile::ReadObject(engine::Application::assetsPath() / "data" / "calendar.json",
                                                          "CalendarLayoutView", "; the calendar is bare")
                                 .value_or(json::object());
    return data;
}

engine::Prefab CalendarLayoutView::Template() {
    return [](GameObject* parent) -> GameObject* {
        // Data and mode are read when the prefab runs, not when Template is called, so each
        // calendar opens in the mode set at that moment.
        CalendarLayoutView* view = Build(parent, Data(), DialogLayout::DarkModeSetting());
        return view ? view->gameObject() : nullptr;
    };
}

CalendarLayoutView* CalendarLayoutView::Build(GameObject* parent, const json& data, bool dark) {
    LayoutStyle style(data);
    LayoutParts parts;
    ModePainter painter(style, dark);
    LayoutBuilder builder(style, parts, painter);

    RectTransform* root = RectTransform::Create("calendar_screen", parent);
    root->Stretch();
    auto* view = root->gameObject()->AddComponent<CalendarLayoutView>();
    view->colorDayShow_ = style.Colour("dayShow", dark).value_or(engine::Color::Black());
    view->colorDayHide_ = style.Colour("dayHide", dark).value_or(kClearedNumber);

    // The day cells: the data's "cell" box repeated in a grid of the cells box, each answering its own index.
    builder.AddKind("calendarCells", [view, &style, &painter](RectTransform* node, const json& item) {
        // At least one column and one row, so the sizes below are never divided by zero.
        const int columns = std::max(1, static_cast<int>(V::Size(item, "columns", 7)));
        const int rows = std::max(1, static_cast<int>(V::Size(item, "rows", 6)));
        const float w = node->sizeDelta().x / static_cast<float>(columns),
                    h = node->sizeDelta().y / static_cast<float>(rows);
        // All 42 slots are created whatever grid size the data gives. With 7 columns and 5 rows,
        // cell 35 falls in row 5 and starts at the bottom edge of the box.
        for (int i = 0; i < kCells; ++i) {
            // A copy for each cell, so that setting its kind and name leaves the shared data
            // alone.
            json cellItem = V::Section(item, "cell");
            cellItem["kind"] = "box";
            cellItem["name"] = "cell_" + std::to_string(i);
            // Each cell collects its parts separately, because the names halo, solved and number
            // repeat in every cell.
            LayoutParts cellParts;
            LayoutBuilder cellBuilder(style, cellParts, painter);
            RectTransform* holder = RectTransform::Create("slot_" + std::to_string(i), node);
            holder->SetAnchors({0, 1}, {0, 1});
            holder->SetPivot({0, 1});
            // Anchor and pivot sit at the top left and y grows upwards, hence the minus. With 7
            // columns, index 9 is column 2 of row 1: x = 2w, y = -h.
            holder->SetAnchoredPosition({static_cast<float>(i % columns) * w, -static_cast<float>(i / columns) * h});
            holder->SetSizeDelta({w, h});
            RectTransform* cellNode = cellBuilder.Box(holder->gameObject(), cellItem);
            CellView& cell = view->cells_[static_cast<size_t>(i)];
            cell.object = holder->gameObject();
            cell.halo = cellParts.Object("halo");
            cell.solved = cellParts.Get<engine::Image>("solved");
            cell.number = cellParts.TextOf("number");
            cell.button = cellNode->GetComponent<engine::Button>();
            // The data's box may come without a button; one is added so that the cell can be
            // clicked.
            if (!cell.button) cell.button = cellNode->gameObject()->AddComponent<engine::Button>();
            // The cells are made before the screen exists, so the handler looks screen_ up at
            // click time instead of capturing it.
            cell.button->onClick.AddListener([view, i] {
                if (view->screen_) view->screen_->OnCellCick(i);
            });
        }
    });
    // The calendarCells kind must be registered by now. This call also fills parts, so the lookups
    // below have to come after it.
    builder.Items(root, data.value("items", json::array()));

    view->title_ = parts.TextOf("month_title");
    view->prevArrow_ = parts.Object("prev_arrow");
    view->nextArrow_ = parts.Object("next_arrow");
    view->panel_ = parts.Object("calendar_panel");
    if (GameObject* panel = view->panel_.get()) panel->AddComponent<PortraitFit>();

    // The view owns the screen and the screen refers back to the view. The raw pointer captured by
    // the click handlers below is valid as long as the view lives.
    auto* screen = new CalendarScreen(*view, *StandardModule::DailyChallengeController::Instance());
    view->screen_.reset(screen);
    screen->solvedSprite = engine::Sprite::Circle(96);
    screen->solvedIconForSelectedDate = parts.Object("solved_badge");
    screen->unSolvedIconForSelectedDate = parts.Object("unsolved_badge");
    screen->playButton = parts.Object("play_button");
    screen->checkButton = parts.Object("check_button");
    screen->destroyScreen = [root = engine::ObjectRef<GameObject>(root->gameObject())] { engine::Destroy(root.get()); };
    // Wraps an action so that the click sound is started first; Play, Check and Close go on to
    // remove the calendar.
    auto click = [](std::function<void()> action) {
        return [action = std::move(action)] {
            StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
            action();
        };
    };
    parts.OnClick("PrevMonth", click([screen] { screen->OnPrevMonthClick(); }));
    parts.OnClick("NextMonth", click([screen] { screen->OnNextMonthClick(); }));
    parts.OnClick("Play", click([screen] { screen->OnPlay(); }));
    parts.OnClick("Check", click([screen] { screen->OnCheck(); }));
    parts.OnClick("Close", click([screen] { screen->Close(); }));
    // A button in the data whose action has no handler above is only logged; the calendar opens
    // all the same.
    for (const std::string& action : parts.UnboundActions())
        engine::Debug::LogError("[CalendarLayoutView] The calendar has a button for " + action +
                                " but nothing answers it");
    // Comes last because Show already draws the month and selects a day, which uses the sprite,
    // icons and buttons assigned above.
    screen->Show();
    return view;
}

// Null for an index outside 0 to 41, which lets the setters below ignore it.
CalendarLayoutView::CellView* CalendarLayoutView::Cell(int index) {
    return index >= 0 && index < kCells ? &cells_[static_cast<size_t>(index)] : nullptr;
}

// Takes the colour from the cell's active flag, so the flag must be set before the call.
void CalendarLayoutView::Colour(int index) {
    CellView* c = Cell(index);
    if (engine::Text* t = c ? c->number.get() : nullptr) t->SetColor(c->isActiveCell ? colorDayShow_ : colorDayHide_);
}

void CalendarLayoutView::ShowMainPanel(bool isCalendar) { SetActive(panel_, isCalendar); }

void CalendarLayoutView::InitView() {
    for (int i = 0; i < kCells; ++i) CellViewHideComponents(i);
}

// Hides the slots only; dates and active flags stay as they were until a cell is laid out again.
void CalendarLayoutView::HideAllCells() {
    for (int i = 0; i < kCells; ++i) CellObjSetActive(i, false);
}

void CalendarLayoutView::CellObjSetActive(int index, bool isActive) {
    if (CellView* c = Cell(index)) SetActive(c->object, isActive);
}

// Resets the look and the active flag but keeps dateNumb. The number is shown again because
// CellViewUpdateSprite hides it, so a cell solved in one month can carry a plain day in the next.
void CalendarLayoutView::CellViewHideComponents(int index) {
    CellView* c = Cell(index);
    if (!c) return;
    c->isActiveCell = false;
    if (engine::Button* b = c->button.get()) b->SetInteractable(false);
    if (engine::Image* s = c->solved.get()) s->gameObject()->SetActive(false);
    SetActive(c->halo, false);
    if (engine::Text* t = c->number.get()) {
        t->gameObject()->SetActive(true);
        t->SetColor(kClearedNumber);
    }
}

// A date of zero or less is stored as given but shows as blank text.
void CalendarLayoutView::CellViewSetDate(int index, int data) {
    CellView* c = Cell(index);
    if (!c) return;
    c->dateNumb = data;
    if (engine::Text* t = c->number.get()) t->SetText(data > 0 ? std::to_string(data) : "");
}

void CalendarLayoutView::CellViewSetActiveCell(int index, bool isActive) {
    CellView* c = Cell(index);
    if (!c) return;
    c->isActiveCell = isActive;
    if (engine::Button* b = c->button.get()) b->SetInteractable(isActive);
    Colour(index);
}

// The picture takes the number's place until CellViewHideComponents brings the number back.
void CalendarLayoutView::CellViewUpdateSprite(int index, const Sprite& sprite) {
    CellView* c = Cell(index);
    engine::Image* s = c ? c->solved.get() : nullptr;
    if (!s) return;
    s->SetSprite(sprite);
    s->gameObject()->SetActive(true);
    if (engine::Text* t = c->number.get()) t->gameObject()->SetActive(false);
}

// Grows the solved picture from a fifth of its size to full size, so it is of use only after
// CellViewUpdateSprite has shown that picture.
void CalendarLayoutView::CellViewAnimateGoldMedal(int index) {
    CellView* c = Cell(index);
    if (engine::Image* s = c ? c->solved.get() : nullptr)
        engine::Tween::Scale(s->GetComponent<RectTransform>(), engine::TweenStyle::EaseOut,
                             engine::TweenValue(0.2f, 0.2f, 1), engine::TweenValue(1, 1, 1), 600);
}

void CalendarLayoutView::CellViewShowHalo(int index, bool visible) {
    if (CellView* c = Cell(index)) SetActive(c->halo, visible);
}

bool CalendarLayoutView::CellViewIsActiveCell(int index) const {
    return index >= 0 && index < kCells && cells_[static_cast<size_t>(index)].isActiveCell;
}

// Gives -1 for an index off the grid, the same value a cell holds before its first date.
int CalendarLayoutView::CellViewGetDate(int index) const {
    return index >= 0 && index < kCells ? cells_[static_cast<size_t>(index)].dateNumb : -1;
}

void CalendarLayoutView::ShowMonthYear(const std::string& info) {
    if (engine::Text* t = title_.get()) t->SetText(info);
}

void CalendarLayoutView::ShowArrows(bool isPrev, bool isNext) {
    SetActive(prevArrow_, isPrev);
    SetActive(nextArrow_, isNext);
}

bool CalendarLayoutView::prevArrowShown() const { return prevArrow_ && prevArrow_->activeSelf(); }
bool CalendarLayoutView::nextArrowShown() const { return nextArrow_ && nextArrow_->activeSelf(); }

}  // namespace lexigrid
