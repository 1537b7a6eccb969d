#pragma once

namespace lexigrid {

// The main scene "Main": the game screen with its top bar, letter grid, word list, theme label, loading
// indicator and the layer the dialogs appear on, assembled from assets/data/game_scene.json.
class MainScene {
public:
    static constexpr const char* kName = "Main";
    // Adds the scene to the scene list (once).
    static void Register();
};

}  // namespace lexigrid
