#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "play/GameScreenLayout.h"

namespace lexigrid {

// Follows the window's shape: a window wider than tall shows the landscape layout, unless the player
// keeps portrait (the desktop's rotation lock). The switch re-places the boxes already built, so the
// level, the selection in progress and the found words' bars carry over.
class ScreenOrientation : public engine::Component {
public:
    static constexpr const char* KEY_KEEP_PORTRAIT = "keep_portrait";

    std::shared_ptr<const nlohmann::json> data;
    GameScreen screen;
    std::string shown;  // the layout on screen

    // The layout for the screen's present size and the player's setting, arranged when it differs.
    void Follow();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int listener_ = 0;
};

}  // namespace lexigrid
