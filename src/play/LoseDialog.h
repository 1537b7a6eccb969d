#pragma once
#include "play/ResultDialog.h"

namespace lexigrid {

// After the clock ran out: the words found so far; next replays the same board.
class LoseDialog : public ResultDialog {
public:
    void NextClick();
    void Bind(DialogParts& parts) override;

protected:
    void Start() override;
};

}  // namespace lexigrid
