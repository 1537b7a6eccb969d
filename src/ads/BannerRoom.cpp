#include "ads/BannerRoom.h"

#include "ads/GameAdManager.h"
#include "engine/ui/RectTransform.h"

namespace lexigrid {

void BannerRoom::LateUpdate() {
    const GameAdManager* ads = GameAdManager::Existing();
    const auto [roomTop, roomBottom] = ads ? ads->BannerRoom() : std::pair{0.0f, 0.0f};
    if (roomTop == top && roomBottom == bottom) return;
    top = roomTop;
    bottom = roomBottom;
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->Stretch({0, bottom}, {0, -top});
}

}  // namespace lexigrid
