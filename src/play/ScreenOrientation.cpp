#include "play/ScreenOrientation.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"

namespace lexigrid {

void ScreenOrientation::Follow() {
    if (!data) return;
    const engine::Vector2 size = engine::Canvas::screenSize();
    if (size.x <= 0 || size.y <= 0) return;  // no picture yet
    const bool wide = size.x > size.y && engine::PlayerPrefs::GetInt(KEY_KEEP_PORTRAIT, 0) == 0;
    const std::string wanted = GameScreenLayout::LayoutFor(*data, wide);
    if (wanted == shown) return;
    shown = wanted;
    GameScreenLayout::Arrange(screen, *data, shown);
}

// A resize is followed as the platform reports it, before the input of that frame is read, so a drag
// under way keeps landing on the cells beneath the pointer.
void ScreenOrientation::OnEnable() {
    listener_ = engine::Canvas::screenResized().AddListener([this](engine::Vector2) { Follow(); });
}

void ScreenOrientation::OnDisable() { engine::Canvas::screenResized().RemoveListener(listener_); }

// The setting can change at any time (the settings dialog).
void ScreenOrientation::Update() { Follow(); }

}  // namespace lexigrid
