#pragma once
#include "engine/base/Event.h"
#include "play/Dialog.h"

namespace lexigrid {

// A notice with one button.
class OkDialog : public Dialog {
public:
    OkDialog() { enableEscape = true; }

    engine::Event<> onOkClick;

    virtual void OnOkClick();
    void Bind(DialogParts& parts) override;
};

}  // namespace lexigrid
