#pragma once

namespace lexigrid {

// The main scene "Main": the word content, the game screen built from its layout data, the controller wired
// to the screen's parts and the layer the dialogs appear on.
class MainScene {
public:
    static constexpr const char* kName = "Main";
    // Adds the scene to the scene list (once).
    static void Register();
};

}  // namespace lexigrid
