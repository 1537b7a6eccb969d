#pragma once
#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/PointerEvents.h"

namespace engine {

class Graphic;

// State colours of a control, multiplied into its target graphic.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color selectedColor = Color::FromBytes(245, 245, 245);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// Base of controls: interactable or not, pressed, hovered, selected, and the colour transition of its
// target graphic between those states.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable, and no enclosing canvas group forbids it.
    bool IsInteractable() const;

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Select();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Moves the graphic to the state's colour; derived controls may draw their states differently.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant);
    Color StateColor(SelectionState state) const;

private:
    bool interactable_ = true;
    ObjectRef<Graphic> targetGraphic_;
    ColorBlock colors_;
    bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
};

}  // namespace engine
