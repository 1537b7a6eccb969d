/*
 * Lets the keyboard select words on the letter grid. The arrows move a cursor, Return or Space
 * starts a selection at it, further arrows stretch the selection, and a second press ends it. The
 * selection itself lives in the grid; only the cursor's cell and whether it has been shown are
 * kept here. Escape is handled apart, in a per-frame input hook.
 */
#include "play/GridKeyboardControl.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "play/CharacterGrid.h"
#include "play/CharacterGridItem.h"

namespace lexigrid {

void GridKeyboardControl::Awake() {
    // Before any Update reads the back key: an Escape that cancels a selection does nothing else.
    engine::ObjectRef<GridKeyboardControl> self(this);
    // The hook is not tied to the component's state, so it checks for itself that the component is
    // alive and enabled.
    hook_ = engine::FrameLoop::AddPerFrameHook(engine::FramePhase::Input, [self] {
        if (GridKeyboardControl* k = self.get(); k && k->isActiveAndEnabled()) k->CancelOnEscape();
    });
}

void GridKeyboardControl::OnDestroy() { engine::FrameLoop::RemovePerFrameHook(hook_); }

void GridKeyboardControl::CancelOnEscape() {
    CharacterGrid* g = grid.get();
    // With no selection under way, Escape is left for others to handle.
    if (!g || !g->isSelecting || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    g->CancelSelection();
    engine::Input::UseBackKey();
}

void GridKeyboardControl::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::UpArrow)) MoveCursor(-1, 0);
    if (Input::GetKeyDown(KeyCode::DownArrow)) MoveCursor(1, 0);
    if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveCursor(0, -1);
    if (Input::GetKeyDown(KeyCode::RightArrow)) MoveCursor(0, 1);
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) Mark();
    PlaceCursor();
}

void GridKeyboardControl::MoveCursor(int32_t rowStep, int32_t colStep) {
    CharacterGrid* g = grid.get();
    if (!g || g->characterItems.empty()) return;
    shown_ = true;
    auto rows = static_cast<int32_t>(g->characterItems.size());
    auto cols = static_cast<int32_t>(g->characterItems.front().size());
    // Stops at the edges without wrapping: with 10 rows, Down on row 9 stays on 9. The first row
    // sets the column count, and the max keeps the upper bound from dropping below 0 when that row
    // is empty.
    cursorRow = std::clamp(cursorRow + rowStep, 0, rows - 1);
    cursorCol = std::clamp(cursorCol + colStep, 0, std::max(cols - 1, 0));
    if (g->isSelecting) g->UpdateSelectionTo(g->ItemAt(cursorRow, cursorCol));
}

void GridKeyboardControl::Mark() {
    CharacterGrid* g = grid.get();
    if (!g) return;
    shown_ = true;
    if (!g->isSelecting) g->BeginSelection(g->ItemAt(cursorRow, cursorCol));
    else g->EndSelection();
}

engine::Image* GridKeyboardControl::MakeCursor(CharacterGrid& g) const {
    engine::RectTransform* rt = engine::RectTransform::Create("keyboard_cursor", g.gridOverlayContainer.get());
    // PlaceCursor copies a cell's anchored position unchanged, so these anchors and the pivot must
    // agree with those of the cells.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0.5f, 0.5f});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprite::RoundedRect({100, 100}, 22));
    image->SetColor(cursorColour);
    // Lets pointer presses through to the letters under the cursor.
    image->SetRaycastTarget(false);
    rt->gameObject()->SetActive(false);
    return image;
}

void GridKeyboardControl::PlaceCursor() {
    CharacterGrid* g = grid.get();
    if (!g) return;
    // A cursor of its own when the screen gave none: the first key press shows it.
    if (!cursorImage && shown_ && g->gridOverlayContainer) cursorImage = MakeCursor(*g);
    engine::Image* cursor = cursorImage.get();
    if (!cursor) return;
    // Looked up on each frame, so the cursor follows a new layout or cell size, and hides when its
    // cell no longer exists.
    CharacterGridItem* item = g->ItemAt(cursorRow, cursorCol);
    bool visible = shown_ && item;
    if (cursor->gameObject()->activeSelf() != visible) cursor->gameObject()->SetActive(visible);
    if (!visible) return;
    auto* cell = item->GetComponent<engine::RectTransform>();
    auto* rt = cursor->rectTransform();
    rt->SetAnchoredPosition(cell->anchoredPosition());
    rt->SetSizeDelta({g->currentCellSize, g->currentCellSize});
}

}  // namespace lexigrid
