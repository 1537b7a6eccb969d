/*
 * Builds a letter board out of pooled cells and turns pointer moves into a straight span of cells
 * with a coloured bar over it. Initialize has to run before Setup, which sizes the cells, fills
 * characterItems and keeps the board for later calls of Relayout. A selection passes through
 * BeginSelection, UpdateSelectionTo and EndSelection, which share startCharacter, lastEndCharacter
 * and the one reusable selectingHighlight. When the controller returns a word for the span, a bar
 * that stays until Clear joins highlights and its two ends join highlightedPositions. Those lists
 * grow together, and Relayout pairs them by index.
 */
#include "play/CharacterGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/Tween.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/CharacterGridItem.h"
#include "play/LexigridController.h"
#include "play/WordPreview.h"
#include "words/WordRandom.h"

namespace lexigrid {
namespace {

// Zero counts as positive, so the result can be used as a factor without wiping out a length.
int Sgn(int v) { return v >= 0 ? 1 : -1; }

engine::RectTransform* Stretched(const std::string& name, engine::GameObject* parent) {
    engine::RectTransform* rt = engine::RectTransform::Create(name, parent);
    rt->Stretch();
    return rt;
}

}  // namespace

// Without a controller the board counts as inactive, so pointer input does nothing until one is
// set.
bool CharacterGrid::BoardActive() const {
    LexigridController* owner = controller.get();
    return owner && owner->level.ActiveBoardState == BoardState::BoardActive;
}

// Makes the containers, the cell pool and the selection bar. Setup uses gridContainer without a
// check, so this must come first. The guard keeps a second call from building a second set of
// children.
void CharacterGrid::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    highlightedPositions.clear();
    LexigridController* owner = controller.get();
    letterColor = owner && owner->DarkMode ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1);

    // The overlay for the bars is created before the letters' container and so precedes it among
    // the siblings. Both stretch over the same parent, which lets positions in one be used in the
    // other.
    engine::RectTransform* overlay = Stretched("grid_overlay_container", gameObject());
    gridOverlayContainer = overlay;
    engine::RectTransform* container = Stretched("grid_container", gameObject());
    gridContainer = container;
    gridGroup_ = container->gameObject()->AddComponent<engine::CanvasGroup>();
    gridLayout_ = container->gameObject()->AddComponent<engine::GridLayoutGroup>();

    engine::GameObject* templ = CreateCharacterGridItem(gameObject());
    templ->SetName("template_character_grid_item");
    templ->SetActive(false);

    engine::RectTransform* poolParent = engine::RectTransform::Create("character_pool", gameObject());
    poolParent->gameObject()->SetActive(false);
    characterPoolParent_ = poolParent->gameObject();
    // The factory captures this, so the pool must not be used after the grid is gone; as a member
    // it normally goes with it.
    characterPool = ObjectPool([this](engine::GameObject* parent) { return CreateCharacterGridItem(parent); }, 25,
                               poolParent->gameObject());

    characterItems.clear();
    highlights.clear();
    // The selection bar is kept out of highlights, so Clear hides it but does not destroy it.
    engine::Image* selecting = CreateNewHighlight();
    selecting->gameObject()->SetActive(false);
    selectingHighlight = selecting;

    // The bar style follows the "cameraTest" remote value (default 1).
    int cameraTest = controller ? controller->RemoteInt("cameraTest", 1) : 1;
    if (cameraTest == 1) {
        highlightAlpha = 0.5f;
    } else {
        highlightAlpha = 0.3f;
        if (experimentSprite) highlightSprite = experimentSprite;
    }
}

// Builds a cell at full size, as for a cell of maxCellSize; SetUp later shrinks the letter by
// currentScale. The pool's factory and the template both come through here.
engine::GameObject* CharacterGrid::CreateCharacterGridItem(engine::GameObject* parent) const {
    engine::RectTransform* cell = engine::RectTransform::Create("character_grid_item", parent);
    auto* item = cell->gameObject()->AddComponent<CharacterGridItem>();
    engine::RectTransform* textRt = engine::RectTransform::Create("character_text", cell);
    textRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    textRt->SetPivot({0.5f, 0.5f});
    textRt->SetAnchoredPosition(letterOffsetInCell);
    // Room for any letter at this size; the letter is centred in it.
    textRt->SetSizeDelta({letterFontSize * 1.6f, letterFontSize * 1.4f});
    auto* text = textRt->gameObject()->AddComponent<engine::Text>();
    text->SetFont(letterFont);
    text->SetFontSize(letterFontSize);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // The letter ignores raycasts, which leaves the transparent bg_touch image below to receive
    // them.
    text->SetRaycastTarget(false);
    LexigridController* owner = controller.get();
    text->SetColor(owner && owner->DarkMode ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 1));
    item->AddCharacterText(text);
    engine::RectTransform* touch = engine::RectTransform::Create("bg_touch", cell);
    // Inset by 10 on each side, so the touch area is 20 smaller than the cell both ways.
    touch->Stretch({10, 10}, {-10, -10});
    touch->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
    return cell->gameObject();
}

// Makes a bar in the current colour without placing it; callers follow with PositionHighlight. It
// is not added to highlights here, because the selection bar is made the same way.
engine::Image* CharacterGrid::CreateNewHighlight() {
    engine::RectTransform* rt = engine::RectTransform::Create("highlight", gridOverlayContainer.get());
    // PositionHighlight copies the cells' anchored positions straight to the bar, so this anchor
    // has to be the corner the cells are measured from.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0.5f, 0.5f});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(highlightSprite);
    image->SetType(engine::ImageType::Sliced);
    image->SetRaycastTarget(false);
    image->SetColor(currentHighlightColour);
    if (engine::Image* s = selectingHighlight.get()) {
        auto* overlay = gridOverlayContainer.get();
        // A new bar is appended after the selection bar, so the selection bar is moved back to the
        // last place among the siblings.
        if (overlay) s->gameObject()->SetSiblingIndex(overlay->gameObject()->children().size() - 1);
    }
    return image;
}

// Replaces whatever board is shown. The old one is cleared before the null check, so passing null
// leaves an empty grid.
void CharacterGrid::Setup(std::shared_ptr<Board> board) {
    Clear();
    if (!board) return;
    // Each board starts at a random place in the custom colours; later words step on from there.
    currentColourIndex = customColors.empty() ? 0 : WordRandom::Range(static_cast<int32_t>(customColors.size()));
    // The scale must be settled before the loop, since SetUp takes both the letter offset and the
    // letter size from currentScale.
    ScaleCells(SetupGridContainer(board->rowSize, board->columnSize));
    for (int32_t r = 0; r < static_cast<int32_t>(board->boardCharacters.size()); ++r) {
        // characterItems mirrors boardCharacters row by row, because ItemAt looks cells up by the
        // same row and column.
        characterItems.emplace_back();
        for (int32_t c = 0; c < static_cast<int32_t>(board->boardCharacters[r].size()); ++c) {
            engine::GameObject* o = characterPool.GetObject();
            if (!o) continue;
            auto* item = o->GetComponent<CharacterGridItem>();
            item->Row = r;
            item->Col = c;
            o->SetActive(true);
            o->SetParent(gridContainer->gameObject());
            std::u16string letter(1, board->boardCharacters[r][c]);
            item->SetUp(engine::Utf16ToUtf8(engine::ToUpper(letter)), ScaledLetterOffsetInCell(), currentScale);
            characterItems.back().emplace_back(item);
        }
    }
    // Moved only now: the loop above still reads the board through the parameter, which is null
    // after the move.
    currentBoard = std::move(board);
    // The cells have their places at once, so bars can be laid over them in this frame.
    engine::Canvas::UpdateAllLayouts();
    // Clear has set the alpha to 0, so the letters fade in from there.
    if (auto* g = gridGroup_.get()) engine::Tween::CanvasGroupAlpha(g, engine::TweenStyle::EaseOut, 0, 1, 400);
}

// Records the cell size and its ratio to the largest cell. With maxCellSize 120 and a cell of 80
// the scale is about 0.67, and spacing, letter offset and extra bar thickness shrink alike. A
// maxCellSize of 0 or less gives scale 1 instead of a division by zero.
void CharacterGrid::ScaleCells(float cell) {
    currentScale = maxCellSize > 0 ? cell / maxCellSize : 1;
    currentCellSize = cell;
}

// Keeps cells, letters and found words and only recomputes sizes and places. The order matters:
// the box's size decides the cell size, and the bars are measured from cells that have already
// moved.
void CharacterGrid::Relayout() {
    if (!currentBoard) return;
    engine::Canvas::UpdateAllLayouts();  // the grid's new size first
    ScaleCells(SetupGridContainer(currentBoard->rowSize, currentBoard->columnSize));
    for (const auto& row : characterItems)
        for (const auto& ref : row)
            if (CharacterGridItem* item = ref.get())
                item->SetUp(item->GetText(), ScaledLetterOffsetInCell(), currentScale);
    engine::Canvas::UpdateAllLayouts();  // the cells at their new places, then the bars over them
    // Entry i of both lists belongs to the same word. Bars are placed from stored rows and
    // columns, not from old coordinates, which no longer hold after a resize.
    for (size_t i = 0; i < highlights.size() && i < highlightedPositions.size(); ++i) {
        const auto& [from, to] = highlightedPositions[i];
        PositionHighlight(highlights[i].get(), ItemAt(from.row, from.col), ItemAt(to.row, to.col));
    }
    if (isSelecting) PositionHighlight(selectingHighlight.get(), startCharacter.get(), lastEndCharacter.get());
}

// Picks the largest square cell that fits both ways, capped at maxCellSize, and passes it to the
// layout. Without spacing or padding, a 600 by 400 box with 4 columns and 5 rows allows 150 across
// and 80 down, so the cell is 80. The caller hands the result to ScaleCells.
float CharacterGrid::SetupGridContainer(int32_t rows, int32_t columns) {
    // At least one row and column, so an empty board cannot cause a division by zero.
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    engine::RectTransform* container = gridContainer.get();
    if (!container) return 0;
    engine::Rect rect = container->rect();
    float s = currentScale;
    float cellW = (rect.width - spacing.x * s * (columns - 1) - padding.horizontal()) / columns;
    float cellH = (rect.height - spacing.y * s * (rows - 1) - padding.vertical()) / rows;
    // Spacing and padding can exceed a tiny box and make the size negative; it stops at 0.
    float cell = std::max(0.0f, std::min({cellW, cellH, maxCellSize}));
    if (auto* layout = gridLayout_.get()) {
        layout->SetCellSize({cell, cell});
        layout->SetSpacing(spacing * s);
        layout->SetPadding(padding);
        layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
        layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
        layout->SetConstraintCount(columns);
    }
    return cell;
}

// Takes the grid back to its state without a board. Cells return to the pool for reuse, while
// found-word bars are destroyed, since each new word makes its own.
void CharacterGrid::Clear() {
    CancelSelection();
    characterPool.ReturnAllObjectsToPool();
    characterItems.clear();
    for (const auto& h : highlights)
        if (engine::Image* image = h.get()) engine::Destroy(image->gameObject());
    highlights.clear();
    highlightedPositions.clear();
    if (auto* g = gridGroup_.get()) {
        // A fade still running would raise the alpha again after it is set to 0, so it is stopped
        // first.
        engine::Tween::StopAll(g->gameObject());
        g->SetAlpha(0);
    }
    currentBoard.reset();
}

// Returns null for a place off the board, so callers can pass unchecked coordinates. The column is
// checked against its own row's length.
CharacterGridItem* CharacterGrid::ItemAt(int32_t row, int32_t col) const {
    if (row < 0 || row >= static_cast<int32_t>(characterItems.size())) return nullptr;
    const auto& line = characterItems[static_cast<size_t>(row)];
    if (col < 0 || col >= static_cast<int32_t>(line.size())) return nullptr;
    return line[static_cast<size_t>(col)].get();
}

// Tests each cell's box in that cell's local space. The box is the cell plus one spacing, so a
// touch in the gap between two letters still finds one of them.
CharacterGridItem* CharacterGrid::GetCharacterItemAtPosition(engine::Vector2 screenPoint) const {
    float w = CellFullWidth(), h = CellFullHeight();
    for (const auto& row : characterItems)
        for (const auto& ref : row) {
            CharacterGridItem* item = ref.get();
            if (!item) continue;
            auto* rt = item->GetComponent<engine::RectTransform>();
            engine::Vector2 local;
            if (!rt || !rt->ScreenPointToLocalPoint(screenPoint, local)) continue;
            // Shifts the origin from the middle of the box to its corner. The upper bounds below
            // are exclusive, so a point on an edge shared by two boxes belongs to one of them.
            local += engine::Vector2{w / 2, h / 2};
            if (local.x >= 0 && local.x < w && local.y >= 0 && local.y < h) return item;
        }
    return nullptr;
}

void CharacterGrid::OnPointerDown(engine::PointerEventData& e) {
    if (!BoardActive()) return;
    BeginSelection(GetCharacterItemAtPosition(e.position));
}

// Off the cells the item is null, and the selection then keeps its last end.
void CharacterGrid::OnDrag(engine::PointerEventData& e) {
    if (!BoardActive()) return;
    UpdateSelectionTo(GetCharacterItemAtPosition(e.position));
}

// Not held back by BoardActive: the bar must disappear even if the board stopped being active
// during the drag. EndSelection checks the state before it submits anything.
void CharacterGrid::OnPointerUp(engine::PointerEventData&) { EndSelection(); }

// Starts with a span of one cell, its start and end being the same. Returns false, changing
// nothing, when the board is inactive or no cell was hit.
bool CharacterGrid::BeginSelection(CharacterGridItem* item) {
    if (!BoardActive() || !item) return false;
    isSelecting = true;
    startCharacter = item;
    lastEndCharacter = item;
    // The colour is chosen once per selection, before the bar takes it; EndSelection passes the
    // same colour to the controller.
    RefreshCurrentColour();
    if (engine::Image* s = selectingHighlight.get()) {
        s->SetColor(currentHighlightColour);
        s->gameObject()->SetActive(true);
    }
    UpdateSelectingHighlight(item);
    if (auto* p = wordPreview.get()) p->SetPreviewText(item->GetText());
    return true;
}

// The bar moves first, because that updates lastEndCharacter. The preview then shows the letters
// up to the snapped end, which may differ from the cell under the pointer.
void CharacterGrid::UpdateSelectionTo(CharacterGridItem* item) {
    if (!BoardActive()) return;
    UpdateSelectingHighlight(item);
    if (startCharacter && lastEndCharacter && BoardActive()) {
        if (auto* p = wordPreview.get())
            p->SetPreviewText(LettersBetween(startCharacter.get(), lastEndCharacter.get()));
    }
}

// The controller supplies the letters of the span. Both cells must be non-null; without a
// controller the text is empty.
std::string CharacterGrid::LettersBetween(CharacterGridItem* a, CharacterGridItem* b) const {
    LexigridController* c = controller.get();
    if (!c) return {};
    return engine::Utf16ToUtf8(engine::ToUpper(c->OnWordHold({a->Row, a->Col}, {b->Row, b->Col})));
}

// Works on the column and row distances dc and dr. From row 2, column 2 towards row 3, column 6
// they are 4 and 1, which snaps to the row and ends at row 2, column 6. Towards row 5, column 4
// they are 2 and 3, which snaps to the diagonal and ends at row 5, column 5.
Position CharacterGrid::SnapSelectionEnd(Position start, Position towards, int32_t columnSize) {
    int dc = towards.col - start.col, dr = towards.row - start.row;
    // Already on a column, a row or a falling diagonal. The other diagonal, where dr is -dc,
    // passes through the steps below unchanged.
    if (dc == 0 || dr == 0 || dr == dc) return towards;
    if (std::abs(dc) > std::abs(dr)) {
        // When the longer distance is more than twice the shorter, the line counts as straight.
        // Otherwise it becomes a diagonal, here by shortening dc to the length of dr.
        if (std::abs(dc) - std::abs(dr) > std::abs(dr)) dr = 0;
        else dc = Sgn(dc) * std::abs(dr);
    } else {
        // The diagonal here lengthens dc to match dr, so the end can pass the side of the board;
        // the column check below deals with that.
        if (std::abs(dr) - std::abs(dc) > std::abs(dc)) dc = 0;
        else dc = Sgn(dc) * std::abs(dr);
    }
    // Cuts the diagonal at the first or last column and shortens dr equally, so that it stays a
    // diagonal. With 5 columns, row 2, column 2 plus 3 each way would reach column 5; dc and dr
    // become 2 and the end is row 4, column 4.
    if (start.col + dc < 0) {
        dc = -start.col;
        dr = Sgn(dr) * std::abs(start.col);
    } else if (start.col + dc >= columnSize) {
        dc = columnSize - 1 - start.col;
        dr = Sgn(dr) * std::abs(dc);
    }
    return {start.row + dr, start.col + dc};
}

// Moves the selection bar to the snapped end and remembers that end. With no item, or a snapped
// place that holds no cell, the previous end stays, so the bar does not vanish when the pointer
// leaves the letters.
void CharacterGrid::UpdateSelectingHighlight(CharacterGridItem* item) {
    if (!isSelecting || !startCharacter) return;
    CharacterGridItem* end = lastEndCharacter.get();
    if (item) {
        CharacterGridItem* start = startCharacter.get();
        int32_t columns = currentBoard ? currentBoard->columnSize : static_cast<int32_t>(characterItems.size());
        Position p = SnapSelectionEnd({start->Row, start->Col}, {item->Row, item->Col}, columns);
        if (CharacterGridItem* snapped = ItemAt(p.row, p.col)) end = snapped;
    }
    if (!end) return;
    PositionHighlight(selectingHighlight.get(), startCharacter.get(), end);
    lastEndCharacter = end;
}

// Computes a bar that covers both end cells. With a sprite 100 high, a thickness of 60 and centres
// 120 apart, the scale is 0.6 and the width (120 + 60) / 0.6 = 300, which shows as 180: the
// distance plus half a thickness at each end.
CharacterGrid::BarGeometry CharacterGrid::HighlightGeometry(engine::Vector2 pa, engine::Vector2 pb) const {
    BarGeometry g;
    // The bar keeps the sprite's own height and gets its thickness by scaling, so the sliced ends
    // shrink in proportion. Without a usable sprite height, 100 stands in.
    float h = highlightSprite ? highlightSprite->size().y : 0;
    if (h <= 0) h = 100;
    float thickness = currentCellSize + ScaledHighlighExtraSize();
    // A zero scale (no cell size yet) would make the width below infinite; draw the bar unscaled then.
    g.scale = thickness > 0 ? thickness / h : 1;
    engine::Vector2 d = pb - pa;
    float length = d.magnitude();
    g.position = (pa + pb) * 0.5f;
    g.size = {(length + thickness) / g.scale, h};
    // acos gives 0 to 180 degrees, and the sign below tells down from up: a step of (0, -60) gives
    // 90 and then -90. A one-cell span has length 0 and takes angle 0, avoiding a division by
    // zero; the clamp keeps rounding errors inside the range of acos.
    float angle = length < 1e-15f
                      ? 0
                      : static_cast<float>(std::acos(std::clamp(d.x / length, -1.0f, 1.0f)) * 180 / std::numbers::pi);
    g.rotation = pa.y > pb.y ? -angle : angle;
    return g;
}

// Does nothing if the bar or either cell is gone, so callers pass references straight from get().
void CharacterGrid::PositionHighlight(engine::Image* highlight, CharacterGridItem* a, CharacterGridItem* b) {
    if (!highlight || !a || !b) return;
    auto* ra = a->GetComponent<engine::RectTransform>();
    auto* rb = b->GetComponent<engine::RectTransform>();
    BarGeometry g = HighlightGeometry(ra->anchoredPosition(), rb->anchoredPosition());
    engine::RectTransform* rt = highlight->rectTransform();
    rt->SetAnchoredPosition(g.position);
    rt->SetLocalScale({g.scale, g.scale, 0});
    rt->SetSizeDelta(g.size);
    rt->SetRotation(g.rotation);
}

// Grows a bar from width 0 in steps of 10, in the units before scaling. The last step may pass the
// target: 295 ends at 300. The bar is held by reference because Clear can destroy it between
// steps.
engine::Routine CharacterGrid::PositionHighlightRoutine(engine::ObjectRef<engine::Image> highlight, float fullWidth) {
    float width = 0;
    if (engine::Image* image = highlight.get()) {
        auto size = image->rectTransform()->sizeDelta();
        image->rectTransform()->SetSizeDelta({0, size.y});
    }
    while (width < fullWidth) {
        co_await engine::WaitForEndOfFrame{};
        width += 10;
        // Looked up again after the wait; a pointer from before it could be stale. If the bar is
        // gone, the routine ends.
        engine::Image* image = highlight.get();
        if (!image) co_return;
        image->rectTransform()->SetSizeDelta({width, image->rectTransform()->sizeDelta().y});
        co_await engine::NextFrame{};
    }
}

// Submits the span and shows the outcome. The word stays empty if the span is already highlighted
// in either direction, the board is inactive, or the controller returns none.
void CharacterGrid::EndSelection() {
    std::u16string word;
    CharacterGridItem* start = startCharacter.get();
    CharacterGridItem* end = lastEndCharacter.get();
    LexigridController* owner = controller.get();
    if (isSelecting && start && end && owner && BoardActive() &&
        !IsPositionHighlighted({start->Row, start->Col}, {end->Row, end->Col})) {
        if (auto found = owner->OnWordSelected({start->Row, start->Col}, {end->Row, end->Col}, currentHighlightColour))
            word = *found;
    }
    if (!word.empty()) {
        // A word is set only when start and end were both found, so they can be dereferenced here.
        // This has to precede the reset below, as the new bar copies the selection bar's colour.
        HighlightWord({start->Row, start->Col}, {end->Row, end->Col}, true, std::nullopt, false);
        ShowFloatingText(word, start, end);
        if (auto* p = wordPreview.get()) {
            p->SetPreviewText(engine::Utf16ToUtf8(engine::ToUpper(word)));
            p->CorrectAnim();
        }
        // Advances only after a found word, so a failed attempt leaves the next selection on the
        // same custom colour.
        IncreementColourIndex();
    } else if (auto* p = wordPreview.get()) {
        p->WrongAnim();
    }
    isSelecting = false;
    startCharacter.Reset();
    if (engine::Image* s = selectingHighlight.get()) s->gameObject()->SetActive(false);
}

// Drops the selection without submitting it or playing an animation, and empties the preview.
void CharacterGrid::CancelSelection() {
    isSelecting = false;
    startCharacter.Reset();
    lastEndCharacter.Reset();
    if (engine::Image* s = selectingHighlight.get()) s->gameObject()->SetActive(false);
    if (auto* p = wordPreview.get()) p->SetPreviewText("");
}

// Shows the word at the middle of its span, then lets it rise by 75 while it fades. Both tweens
// last 1000, and the fade destroys the object at its end, so no list has to track it.
void CharacterGrid::ShowFloatingText(const std::u16string& word, CharacterGridItem* a, CharacterGridItem* b) {
    auto* ra = a->GetComponent<engine::RectTransform>();
    auto* rb = b->GetComponent<engine::RectTransform>();
    engine::Vector2 mid = (ra->anchoredPosition() + rb->anchoredPosition()) * 0.5f;
    engine::RectTransform* rt = engine::RectTransform::Create("found_word_floating_text", gridOverlayContainer.get());
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(mid);
    rt->SetLocalScale({currentScale, currentScale, 1});
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    text->SetText(engine::Utf16ToUtf8(engine::ToUpper(word)));
    text->SetFont(letterFont);
    text->SetFontSize(static_cast<int>(std::lround(letterFontSize * 1.2f)));
    text->SetRaycastTarget(false);
    // The bar's colour is translucent; the text takes it at full opacity.
    engine::Color colour = selectingHighlight ? selectingHighlight->color().WithAlpha(1) : currentHighlightColour;
    text->SetColor(colour);
    // Measured after text, font and size are set, since the preferred size depends on all three.
    rt->SetSizeDelta({text->preferredWidth() + 8, text->preferredHeight() + 8});
    engine::Tween::PositionY(rt, engine::TweenStyle::Linear, mid.y, mid.y + 75, 1000);
    engine::Tween::Colour(text, engine::TweenStyle::Linear, colour, colour.WithAlpha(0), 1000, engine::TweenLoop::None,
                          [](engine::GameObject* o) { engine::Destroy(o); });
}

void CharacterGrid::HighlightWord(Position start, Position end, bool useSelectedColour,
                                  std::optional<engine::Color> overrideColour, bool isHint) {
    CharacterGridItem* a = ItemAt(start.row, start.col);
    CharacterGridItem* b = ItemAt(end.row, end.col);
    if (!a || !b) return;  // a span off the board (it came from outside) draws nothing
    engine::Image* highlight = CreateNewHighlight();
    highlights.emplace_back(highlight);
    PositionHighlight(highlight, a, b);
    // Starts after the bar is placed, because the target width is read from the finished bar
    // before the routine sets it to 0.
    if (isHint) StartRoutine(PositionHighlightRoutine(highlight, highlight->rectTransform()->sizeDelta().x));
    // Later settings win: the current colour from creation, then the selection bar's, then the
    // override.
    if (useSelectedColour && selectingHighlight) highlight->SetColor(selectingHighlight->color());
    if (overrideColour) highlight->SetColor(*overrideColour);
    // Recorded for hints too, so EndSelection does not submit a hinted span again.
    highlightedPositions.push_back({start, end});
}

// Compares the ends in both orders, so a word dragged backwards counts as the same span. A shorter
// span inside a highlighted one does not match.
bool CharacterGrid::IsPositionHighlighted(Position start, Position end) const {
    for (const auto& span : highlightedPositions) {
        bool same =
            span[0].row == start.row && span[0].col == start.col && span[1].row == end.row && span[1].col == end.col;
        bool reversed =
            span[0].row == end.row && span[0].col == end.col && span[1].row == start.row && span[1].col == start.col;
        if (same || reversed) return true;
    }
    return false;
}

// Chooses the colour by highlightType and then replaces its alpha with highlightAlpha. White
// remains if Custom has no colours.
void CharacterGrid::RefreshCurrentColour() {
    engine::Color c = engine::Color::White();
    switch (highlightType) {
        case HighlightType::Random:
            c = engine::Color(WordRandom::Value(), WordRandom::Value(), WordRandom::Value(), 1);
            break;
        case HighlightType::Range: {
            auto channel = [](int32_t lo, int32_t hi) {
                // Reversed limits are swapped, so the count passed to Range is at least 1: limits
                // 200 and 100 become 100 plus Range(101).
                if (hi < lo) std::swap(lo, hi);
                return static_cast<float>(lo + WordRandom::Range(hi - lo + 1)) / 255.0f;
            };
            c = engine::Color(channel(redMin, redMax), channel(greenMin, greenMax), channel(blueMin, blueMax), 1);
            break;
        }
        case HighlightType::Custom:
            if (customColors.empty()) engine::Debug::LogError("[CharacterGrid] Custom Colors is empty.");
            else c = customColors[static_cast<size_t>(currentColourIndex) % customColors.size()];
            break;
    }
    currentHighlightColour = c.WithAlpha(highlightAlpha);
}

// Returns the current custom colour and then advances. Selections use the same index, so words
// coloured through here and words found by dragging share one rotation.
engine::Color CharacterGrid::GetNextHighlightColour() {
    if (customColors.empty()) {
        engine::Debug::LogError("[CharacterGrid] Custom Colors is empty.");
        return engine::Color::White().WithAlpha(highlightAlpha);
    }
    engine::Color c =
        customColors[static_cast<size_t>(currentColourIndex) % customColors.size()].WithAlpha(highlightAlpha);
    IncreementColourIndex();
    return c;
}

void CharacterGrid::IncreementColourIndex() {
    ++currentColourIndex;
    // With 3 colours the index runs 0, 1, 2 and back to 0. With none it returns to 0 at once.
    if (currentColourIndex >= static_cast<int32_t>(customColors.size())) currentColourIndex = 0;
}

// Recolours existing cells only; cells created later read DarkMode in CreateCharacterGridItem.
void CharacterGrid::updateCharacterColor() {
    for (const auto& row : characterItems)
        for (const auto& item : row)
            if (item) item->ThemeUpdated();
    // Pooled cells not on the board follow too, so the next board starts in the right colours.
    for (const auto& o : characterPool.instantiatedObjects())
        if (o)
            if (auto* item = o->GetComponent<CharacterGridItem>()) item->ThemeUpdated();
}

}  // namespace lexigrid
