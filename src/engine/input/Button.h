#pragma once
#include <memory>

#include "engine/base/Event.h"
#include "engine/input/Selectable.h"

namespace engine {

// A control that reports clicks (a release over the pressed button) and submits.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

protected:
    void Press();
};

}  // namespace engine
