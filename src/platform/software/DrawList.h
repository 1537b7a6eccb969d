#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ui/Renderer.h"
#include "platform/software/Rasterizer.h"

namespace platform {

// The draw commands of one frame, in order, kept so that the next frame can be compared with it:
// whatever a component changes (place, colour, text, sprite, visibility, order, added or removed)
// shows up as a command that differs, so the changed pixels follow without any component saying so.
class DrawList final : public engine::IRenderer {
public:
    struct Entry {
        bool text = false;
        engine::ImageDrawCommand image;  // image entries
        uint64_t spriteId = 0;
        engine::Affine2D transform;  // text entries
        engine::Color color;
        engine::TextLayoutResult layout;
        PixelBox bounds;  // pixels the command may touch, once known
        bool boundsKnown = false;
    };

    // Entries are reused between frames so that their text buffers keep their capacity.
    void Clear() { count_ = 0; }
    size_t size() const { return count_; }
    Entry& operator[](size_t i) { return entries_[i]; }
    const Entry& operator[](size_t i) const { return entries_[i]; }

    void DrawImage(const engine::ImageDrawCommand& command) override;
    void DrawText(const engine::Affine2D& transform, const engine::TextLayoutResult& layout,
                  engine::Color color) override;

    // Both draw the same pixels.
    static bool Same(const Entry& a, const Entry& b);

private:
    Entry& Next();

    std::vector<Entry> entries_;
    size_t count_ = 0;
};

}  // namespace platform
