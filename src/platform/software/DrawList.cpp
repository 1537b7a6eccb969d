/*
 * Records a frame's draw calls in reusable slots: Next hands one out, and DrawImage or DrawText
 * fills it. Same compares two entries field by field, exactly and without tolerance. A slot may
 * hold leftovers of the other kind from earlier use, so `text` decides which fields are
 * meaningful.
 */
#include "platform/software/DrawList.h"

namespace platform {
namespace {

bool SameTransform(const engine::Affine2D& a, const engine::Affine2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameImage(const engine::ImageDrawCommand& a, const engine::ImageDrawCommand& b) {
    return SameTransform(a.transform, b.transform) && a.rect == b.rect && a.sprite == b.sprite && a.color == b.color &&
           a.type == b.type && a.fillAmount == b.fillAmount && a.fillMethod == b.fillMethod &&
           a.fillOrigin == b.fillOrigin && a.fillClockwise == b.fillClockwise && a.fillCenter == b.fillCenter;
}

bool SameLayout(const engine::TextLayoutResult& a, const engine::TextLayoutResult& b) {
    if (a.fontSize != b.fontSize || a.ascent != b.ascent || a.glyphs.size() != b.glyphs.size() || a.font != b.font)
        return false;
    // The glyph counts matched above, so a's index range is valid for b.
    for (size_t i = 0; i < a.glyphs.size(); ++i)
        if (a.glyphs[i].codepoint != b.glyphs[i].codepoint || !(a.glyphs[i].pen == b.glyphs[i].pen)) return false;
    return true;
}

}  // namespace

DrawList::Entry& DrawList::Next() {
    if (count_ == entries_.size()) entries_.emplace_back();
    // The reference holds only until the next call, whose emplace_back may move the entries.
    Entry& e = entries_[count_++];
    e.boundsKnown = false;
    return e;
}

void DrawList::DrawImage(const engine::ImageDrawCommand& command) {
    Entry& e = Next();
    e.text = false;
    e.image = command;
    // Storing the id here lets Same compare it without following the sprite pointer; 0 stands for
    // no sprite.
    e.spriteId = command.sprite ? command.sprite->id() : 0;
}

void DrawList::DrawText(const engine::Affine2D& transform, const engine::TextLayoutResult& layout,
                        engine::Color color) {
    Entry& e = Next();
    e.text = true;
    e.transform = transform;
    e.color = color;
    // Only these four layout fields are kept; another that affects drawing must be copied here and
    // compared in SameLayout.
    e.layout.font = layout.font;
    e.layout.fontSize = layout.fontSize;
    e.layout.ascent = layout.ascent;
    e.layout.glyphs.assign(layout.glyphs.begin(), layout.glyphs.end());
}

bool DrawList::Same(const Entry& a, const Entry& b) {
    if (a.text != b.text) return false;
    if (!a.text) return a.spriteId == b.spriteId && SameImage(a.image, b.image);
    return a.color == b.color && SameTransform(a.transform, b.transform) && SameLayout(a.layout, b.layout);
}

}  // namespace platform
