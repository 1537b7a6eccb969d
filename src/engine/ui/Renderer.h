#pragma once
#include "engine/base/Affine2D.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
// How a filled image grows: from an edge (origin 0 = left / bottom, 1 = right / top), or as a sweep around
// its centre starting from the bottom (0), right (1), top (2) or left (3) edge.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// One image to draw: `rect` in the node's local units, `transform` from local units to canvas units
// (y up, origin at the canvas's bottom-left corner).
struct ImageDrawCommand {
    Affine2D transform;
    Rect rect;
    const Sprite* sprite = nullptr;  // none: a plain quad
    Color color;
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // Filled: the part shown
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    bool fillCenter = true;     // Sliced: draw the middle patch
};

// What the canvases draw with. The platform's backend maps canvas units to pixels (a letterboxed viewport).
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void DrawImage(const ImageDrawCommand& command) = 0;
    virtual void DrawText(const Affine2D& transform, const TextLayoutResult& layout, Color color) = 0;
};

}  // namespace engine
