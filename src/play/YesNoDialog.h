#pragma once
#include "engine/base/Event.h"
#include "play/Dialog.h"

namespace lexigrid {

// A question with two answers; each runs its listeners, plays the button sound and closes.
class YesNoDialog : public Dialog {
public:
    engine::Event<> onYesClick, onNoClick;

    virtual void OnYesClick();
    virtual void OnNoClick();
    void Bind(DialogParts& parts) override;
};

}  // namespace lexigrid
