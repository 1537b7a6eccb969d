#include "ads/BannerRoom.h"

#include "ads/GameAdManager.h"
#include "engine/ui/RectTransform.h"

namespace lexigrid {

// The screen's parts sit at fixed places from its top, so it is scaled down as a whole (keeping its
// proportions, centred) to the height the banner leaves, rather than cut short.
void BannerRoom::LateUpdate() {
    const GameAdManager* ads = GameAdManager::Existing();
    const auto [roomTop, roomBottom] = ads ? ads->BannerRoom() : std::pair{0.0f, 0.0f};
    if (roomTop == top && roomBottom == bottom) return;
    auto* rt = GetComponent<engine::RectTransform>();
    auto* parent = rt ? rt->gameObject()->parent() : nullptr;
    auto* parentRt = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRt || parentRt->rect().height <= 0) return;
    top = roomTop;
    bottom = roomBottom;
    const float height = parentRt->rect().height;
    const float scale = std::max(0.1f, (height - top - bottom) / height);
    rt->Stretch();
    rt->SetPivot({0.5f, top > 0 ? 0.0f : 1.0f});  // the edge away from the banner stays put
    rt->SetLocalScale({scale, scale, 1});
}

}  // namespace lexigrid
