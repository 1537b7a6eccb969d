#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace lexigrid {

class CharacterGrid;
class WordList;

// Applies the light or dark colours to the level on screen, in place.
class ThemeController : public engine::Component {
public:
    engine::Color lightMode, lightModeAccent, darkMode, darkModeAccent;
    engine::ObjectRef<engine::Image> gameplayBG, wordBankBG;
    engine::ObjectRef<CharacterGrid> boardCharacterColor;
    engine::ObjectRef<WordList> wordList;
    // Labels drawn straight on the background follow too, so they stay readable on either.
    struct ThemedText {
        engine::ObjectRef<engine::Text> text;
        engine::Color light, dark;
    };
    std::vector<ThemedText> themedTexts;
    // Panels behind the letters and the list likewise.
    struct ThemedImage {
        engine::ObjectRef<engine::Image> image;
        engine::Color light, dark;
    };
    std::vector<ThemedImage> themedImages;

    void UpdateTheme();

protected:
    void Start() override { UpdateTheme(); }
};

}  // namespace lexigrid
