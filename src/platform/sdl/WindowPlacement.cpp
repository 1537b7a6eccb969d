/*
 * Computes a window's opening place from its arguments alone, without asking the desktop. The size
 * is raised to the minimum, then scaled into the room left inside the frame, and only then is the
 * position centred or clamped, since both depend on the final size. The minimum wins over the
 * room, so on a very small display the box can reach past the right or bottom edge.
 */
#include "platform/sdl/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowBox WindowPlacement::Fit(int width, int height, std::optional<WindowBox> remembered, const WindowBox& usable,
                               const Frame& frame, int minWidth, int minHeight) {
    WindowBox box = remembered.value_or(WindowBox{0, 0, width, height});
    box.width = std::max(box.width, minWidth);
    box.height = std::max(box.height, minHeight);
    const int roomW = std::max(minWidth, usable.width - frame.left - frame.right);
    const int roomH = std::max(minHeight, usable.height - frame.top - frame.bottom);
    // Example: 540 x 960 in a room of 1900 x 720 gives 0.75, so 405 x 720.
    const double scale =
        std::min({1.0, static_cast<double>(roomW) / box.width, static_cast<double>(roomH) / box.height});
    if (scale < 1.0) {
        box.width = std::max(minWidth, static_cast<int>(std::floor(box.width * scale)));
        box.height = std::max(minHeight, static_cast<int>(std::floor(box.height * scale)));
    }
    if (!remembered) {
        box.x = usable.x + frame.left + (roomW - box.width) / 2;
        box.y = usable.y + frame.top + (roomH - box.height) / 2;
    }
    // Wholly visible, frame included.
    box.x = std::clamp(box.x, usable.x + frame.left,
                       std::max(usable.x + frame.left, usable.x + usable.width - frame.right - box.width));
    // The max keeps the upper bound from dropping below the lower one, which std::clamp does not
    // allow.
    box.y = std::clamp(box.y, usable.y + frame.top,
                       std::max(usable.y + frame.top, usable.y + usable.height - frame.bottom - box.height));
    return box;
}

}  // namespace platform
