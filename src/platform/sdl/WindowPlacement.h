#pragma once
#include <optional>

namespace platform {

// A window's place on the desktop, in screen pixels (the client area, without the frame).
struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox&) const = default;
};

// Where a window opens: the size wanted (a remembered place, or a size to centre), scaled down keeping its
// shape until it and its frame fit the display's usable area, then moved in so that all of it is visible.
class WindowPlacement {
public:
    // `frameTop` and the other frame sizes: what the desktop adds around the client area.
    struct Frame {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    static WindowBox Fit(int width, int height, std::optional<WindowBox> remembered, const WindowBox& usable,
                         const Frame& frame, int minWidth, int minHeight);
};

}  // namespace platform
