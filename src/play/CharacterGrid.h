#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"
#include "play/ObjectPool.h"
#include "puzzle/Board.h"
#include "puzzle/Position.h"

namespace engine {
class Image;
class RectTransform;
class CanvasGroup;
class GridLayoutGroup;
}  // namespace engine

namespace lexigrid {

class LexigridController;

class CharacterGridItem;
class WordPreview;

enum class HighlightType : int32_t { Random = 0, Range = 1, Custom = 2 };

// The letter grid: lays the board out in square cells, turns a drag into a straight selection snapped to
// one of eight directions, draws a bar under the finger and over every found word, and hands the
// selection to the controller, which judges it.
class CharacterGrid : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
public:
    // The controller of the level shown (set by whoever assembles the screen).
    engine::ObjectRef<LexigridController> controller;
    // Scene values.
    float maxCellSize = 120;
    engine::Vector2 spacing{4, 4};
    engine::RectOffset padding;
    std::string letterFont = "DejaVuSans-Bold";
    int32_t letterFontSize = 64;
    engine::Color letterColor = engine::Color(0, 0, 0, 1);
    engine::Vector2 letterOffsetInCell{0, 0};
    std::shared_ptr<const engine::Sprite> highlightSprite, experimentSprite;
    float highlightExtraSize = 0;
    float highlightAlpha = 0.5f;
    HighlightType highlightType = HighlightType::Custom;
    int32_t redMin = 0, redMax = 255, greenMin = 0, greenMax = 255, blueMin = 0, blueMax = 255;
    std::vector<engine::Color> customColors;
    engine::ObjectRef<WordPreview> wordPreview;

    // Run-time state.
    std::shared_ptr<Board> currentBoard;
    engine::ObjectRef<engine::RectTransform> gridContainer, gridOverlayContainer;
    ObjectPool characterPool;
    std::vector<std::vector<engine::ObjectRef<CharacterGridItem>>> characterItems;
    std::vector<engine::ObjectRef<engine::Image>> highlights;
    std::vector<std::array<Position, 2>> highlightedPositions;
    float currentScale = 0;
    float currentCellSize = 0;
    engine::ObjectRef<engine::Image> selectingHighlight;
    bool isSelecting = false;
    engine::ObjectRef<CharacterGridItem> startCharacter, lastEndCharacter;
    engine::Color currentHighlightColour = engine::Color::White();
    int32_t currentColourIndex = 0;

    engine::Vector2 ScaledSpacing() const { return spacing * currentScale; }
    float ScaledHighlighExtraSize() const { return highlightExtraSize * currentScale; }
    engine::Vector2 ScaledLetterOffsetInCell() const { return letterOffsetInCell * currentScale; }
    float CellFullWidth() const { return currentCellSize + spacing.x * currentScale; }
    float CellFullHeight() const { return currentCellSize + spacing.y * currentScale; }

    void Initialize();
    void Setup(std::shared_ptr<Board> board);
    // The board laid out again at the grid's present size (its box was re-placed): the cells, the found
    // words' bars and the selection in progress move with it.
    void Relayout();
    void Clear();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    // The selection steps shared by the pointer and the keyboard.
    bool BeginSelection(CharacterGridItem* item);
    void UpdateSelectionTo(CharacterGridItem* item);
    void EndSelection();
    void CancelSelection();

    void HighlightWord(Position start, Position end, bool useSelectedColour,
                       std::optional<engine::Color> overrideColour, bool isHint);
    bool IsPositionHighlighted(Position start, Position end) const;
    CharacterGridItem* GetCharacterItemAtPosition(engine::Vector2 screenPoint) const;
    CharacterGridItem* ItemAt(int32_t row, int32_t col) const;

    void RefreshCurrentColour();
    engine::Color GetNextHighlightColour();
    void IncreementColourIndex();
    void updateCharacterColor();

    // Where a selection from `start` towards `towards` ends once snapped to a row, a column or a
    // diagonal and kept inside the board's columns.
    static Position SnapSelectionEnd(Position start, Position towards, int32_t columnSize);
    // The bar's anchored position, size, scale and rotation for a span between two cell positions.
    struct BarGeometry {
        engine::Vector2 position, size;
        float scale = 1, rotation = 0;
    };
    BarGeometry HighlightGeometry(engine::Vector2 pa, engine::Vector2 pb) const;

    engine::RectTransform* CharacterLayer() const { return gridContainer.get(); }

private:
    bool BoardActive() const;
    engine::GameObject* CreateCharacterGridItem(engine::GameObject* parent) const;
    engine::Image* CreateNewHighlight();
    void UpdateSelectingHighlight(CharacterGridItem* item);
    void PositionHighlight(engine::Image* highlight, CharacterGridItem* a, CharacterGridItem* b);
    engine::Routine PositionHighlightRoutine(engine::ObjectRef<engine::Image> highlight, float fullWidth);
    float SetupGridContainer(int32_t rows, int32_t columns);
    void ScaleCells(float cell);
    void ShowFloatingText(const std::u16string& word, CharacterGridItem* a, CharacterGridItem* b);
    std::string LettersBetween(CharacterGridItem* a, CharacterGridItem* b) const;

    engine::ObjectRef<engine::GameObject> characterPoolParent_;
    engine::ObjectRef<engine::CanvasGroup> gridGroup_;
    engine::ObjectRef<engine::GridLayoutGroup> gridLayout_;
    bool initialized_ = false;
};

}  // namespace lexigrid
