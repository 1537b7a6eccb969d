#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"

namespace lexigrid {

// One letter cell of the grid.
class CharacterGridItem : public engine::Component {
public:
    engine::ObjectRef<engine::Text> characterText;
    int32_t Row = 0;
    int32_t Col = 0;

    void AddCharacterText(engine::Text* text) { characterText = text; }
    // The letter, scaled by `scale` and placed at `scaledLetterOffset` in the cell.
    void SetUp(const std::string& text, engine::Vector2 scaledLetterOffset, float scale);
    // Letter colour for the current light or dark mode.
    void ThemeUpdated();
    std::string GetText() const;
};

}  // namespace lexigrid
