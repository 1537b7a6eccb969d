#pragma once
#include <memory>

#include "engine/base/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Selectable.h"

namespace engine {

class Graphic;

// An on/off control; its check graphic fades in when on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void InternalToggle();

private:
    void Set(bool on, bool notify);
    void PlayEffect(bool instant);
    bool isOn_ = false;
    ObjectRef<Graphic> graphic_;
};

}  // namespace engine
