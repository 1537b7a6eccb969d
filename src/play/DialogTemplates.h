#pragma once
#include <vector>

#include "engine/core/Prefab.h"

namespace lexigrid {

// The dialog manager's template table for the puzzle screen: each kind the puzzle shows, built from its
// layout in the dialog data with its dialog behaviour on it, in the colours chosen when it is made.
class DialogTemplates {
public:
    static std::vector<engine::Prefab> Load();
};

}  // namespace lexigrid
