/*
 * Steps the controller's shared level variant through 0, 1, 2 and back to 0, and shows the new
 * number when a label is set.
 */
#include "play/LevelVariantButton.h"

#include "engine/core/GameObject.h"
#include "play/LexigridController.h"

namespace lexigrid {

void LevelVariantButton::Awake() { gameObject()->SetActive(false); }

void LevelVariantButton::OnClick() {
    LexigridController::levelVariant = (LexigridController::levelVariant + 1) % 3;
    if (auto* t = label.get()) t->SetText("Variant: " + std::to_string(LexigridController::levelVariant));
}

}  // namespace lexigrid
