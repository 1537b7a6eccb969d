/*
 * Keeps a box inside the height its parent leaves free beside the banner, recalculating scale and
 * position on every late update. The first pass records the box's offset and re-anchors it to the
 * centre; later passes build on that.
 */
#include "play/PortraitFit.h"

#include "ads/GameAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace lexigrid {

// With a height of 1000, no top band and a bottom band of 100, the room is 852 high and the centre
// moves up by 50.
PortraitFit::Room PortraitFit::Free(float canvasHeight) {
    const GameAdManager* ads = GameAdManager::Existing();
    const auto [top, bottom] = ads ? ads->BannerRoom() : std::pair{0.0f, 0.0f};
    return {canvasHeight - top - bottom - 2 * kMargin, (bottom - top) * 0.5f};
}

float PortraitFit::ScaleFor(float height, const Room& room) {
    // A room without positive height gives 1, avoiding a zero or negative scale.
    return height > room.height && room.height > 0 ? room.height / height : 1;
}

void PortraitFit::LateUpdate() {
    auto* rt = GetComponent<engine::RectTransform>();
    engine::RectTransform* parent = rt ? rt->parentRect() : nullptr;
    if (!parent) return;
    if (!centred_) {
        // Its centre on the portrait canvas, whatever its anchors said there.
        const engine::Vector2 canvas = engine::Canvas::kPortraitResolution;
        const engine::Rect r = rt->rect();
        const engine::Vector2 at = rt->LocalToCanvas().TransformPoint(r.center());
        const engine::Vector2 home = parent->LocalToCanvas().TransformPoint(parent->rect().center());
        offset_ = parent->rect().height == canvas.y ? at - home : engine::Vector2{0, 0};
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        // Once the anchors coincide, the size delta is the size itself, so the rectangle measured
        // earlier is restored.
        rt->SetSizeDelta({r.width, r.height});
        centred_ = true;
    }
    const Room room = Free(parent->rect().height);
    const float scale = ScaleFor(rt->rect().height, room);
    rt->SetLocalScale({scale, scale, 1});
    // Moved only where it would reach into the banner's band.
    const engine::Vector2 at = offset_ * scale;
    rt->SetAnchoredPosition(scale < 1 ? engine::Vector2{at.x, room.shift} : at);
}

}  // namespace lexigrid
