#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"

namespace lexigrid {

class CharacterGrid;

// Keyboard play on the letter grid: the arrow keys move a cell cursor, Enter or Space marks the first
// and then the last letter of a selection (judged exactly like a drag), Escape cancels a selection in
// progress; with no selection Escape stays the back key.
class GridKeyboardControl : public engine::Component {
public:
    engine::ObjectRef<CharacterGrid> grid;
    engine::ObjectRef<engine::Image> cursorImage;
    engine::Color cursorColour{0.25f, 0.55f, 1.0f, 0.45f};
    int32_t cursorRow = 0, cursorCol = 0;

    void MoveCursor(int32_t rowStep, int32_t colStep);
    void Mark();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void CancelOnEscape();
    void PlaceCursor();
    engine::Image* MakeCursor(CharacterGrid& g) const;
    int hook_ = 0;
    bool shown_ = false;
};

}  // namespace lexigrid
