#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Vector.h"
#include "play/LayoutBuilder.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace lexigrid {

class CharacterGrid;
class ThemeController;
class TopBar;
class UIGameScreen;
class WordList;
class WordPreview;

// The pieces of the game screen the rest of the scene is wired to, and everything its layout named.
struct GameScreen {
    UIGameScreen* screen = nullptr;
    ThemeController* theme = nullptr;
    TopBar* topBar = nullptr;
    WordPreview* preview = nullptr;
    CharacterGrid* grid = nullptr;
    WordList* wordList = nullptr;
    engine::Text* themeName = nullptr;
    LayoutParts parts;
};

// Builds the game screen from assets/data/game_screen.json with the layout builder of the dialogs: the
// screen's boxes, colours and fonts are data, and so is which component sits where. Its buttons are
// answered here by action name. A part the controller needs that the layout lacks is logged and stands in
// bare, so a broken file leaves a plain screen that still plays.
class GameScreenLayout {
public:
    // The shipped screen data (read once).
    static const nlohmann::json& Data();
    // A screen data file; an empty object, logged, when it cannot be read or holds no JSON object.
    static nlohmann::json Read(const std::filesystem::path& file);
    // Builds the screen "game_screen" under `parent` from the layout `name` of `data` (empty: the one the
    // data chooses), in light colours; its theme controller switches them.
    static GameScreen Build(engine::RectTransform* parent, const nlohmann::json& data, const std::string& name = "");

    // A layout either lists its items or takes those of the layout it names under "from", with the boxes
    // it lists under "boxes" placed anew. Switching between such layouts re-places the boxes of the
    // objects already built, so every reference to them stays valid.

    // The layout for a screen of that shape: for a wide one the first whose canvas is wider than tall,
    // else (or when there is none) the one the data chooses.
    static std::string LayoutFor(const nlohmann::json& data, bool wide);
    // Draws the canvas at the size of layout `name` and places the screen's boxes as it says; the grid
    // and the word list then lay out their contents again.
    static void Arrange(const GameScreen& screen, const nlohmann::json& data, const std::string& name);
};

}  // namespace lexigrid
