#include "platform/fonts/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Debug.h"

namespace platform {

namespace {

// Font units at `size` pixels to the em, in 1/64 pixel (the precision the metrics are rounded from).
int64_t Sixtyfourths(int64_t units, int size, int unitsPerEm) {
    return std::llround(static_cast<double>(units) * size * 64 / unitsPerEm);
}
int64_t FloorPixels(int64_t sixtyfourths) {
    return sixtyfourths >= 0 ? sixtyfourths / 64 : -((-sixtyfourths + 63) / 64);
}
float CeilPixels(int64_t sixtyfourths) { return static_cast<float>(FloorPixels(sixtyfourths + 63)); }
float RoundPixels(int64_t sixtyfourths) { return static_cast<float>(FloorPixels(sixtyfourths + 32)); }

// The smallest box holding every inked texel of a coverage, as a mask.
IGlyphSource::Glyph TrimmedToInk(const FontFile::Coverage& c, int lineTop) {
    int x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.alpha[static_cast<size_t>(y) * c.width + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    IGlyphSource::Glyph glyph;
    if (x1 < x0) return glyph;
    glyph.mask.width = x1 - x0 + 1;
    glyph.mask.height = y1 - y0 + 1;
    glyph.mask.data.resize(static_cast<size_t>(glyph.mask.width) * glyph.mask.height);
    for (int y = y0; y <= y1; ++y)
        std::copy_n(c.alpha.begin() + static_cast<ptrdiff_t>(y) * c.width + x0, glyph.mask.width,
                    glyph.mask.data.begin() + static_cast<ptrdiff_t>(y - y0) * glyph.mask.width);
    glyph.left = c.left + x0;
    glyph.top = lineTop + c.top + y0;
    return glyph;
}

// Glyphs are stretched or squeezed upright by less than half a pixel so that capitals end on a whole pixel:
// a top edge between two pixel rows looks blurred at text sizes. Advances and line metrics stay as they are.
float VerticalScale(const FontFile& file, float scale) {
    const float capHeight = file.capHeight() * scale;
    return capHeight >= 1 ? scale * std::round(capHeight) / capHeight : scale;
}

}  // namespace

FontLibrary::FontLibrary()
    : FontLibrary([] {
          const char* dir = std::getenv("LEXIGRID_FONT_DIR");
          return std::filesystem::path(dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu");
      }()) {}

FontLibrary::FontLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

FontLibrary::~FontLibrary() = default;

std::unique_ptr<FontFile> FontLibrary::OpenFile(const std::string& font, std::string& error) const {
    // Names are plain file stems: nothing in a font name may walk out of the font folder.
    if (font.empty() || font.find('/') != std::string::npos || font.find("..") != std::string::npos) {
        error = "not a font name";
        return nullptr;
    }
    return FontFile::Open(folder_ / (font + ".ttf"), error);
}

// Opened on first use; a font that cannot be opened is logged once and stands in as the default font.
const FontFile* FontLibrary::FileFor(const std::string& font) {
    auto it = files_.find(font);
    if (it == files_.end()) {
        std::string error;
        it = files_.emplace(font, OpenFile(font, error)).first;
        if (!it->second && font == kDefaultFont)
            engine::Debug::LogError("[FontLibrary] No font could be opened in " + folder_.string() + ": " + error);
        else if (!it->second)
            engine::Debug::LogWarning("[FontLibrary] Font " + font + " could not be opened (" + error + "), using " +
                                      kDefaultFont);
    }
    if (it->second) return it->second.get();
    return font == kDefaultFont ? nullptr : FileFor(kDefaultFont);
}

FontLibrary::Face* FontLibrary::GetFace(const std::string& font, int size) {
    size = std::clamp(size, 1, 1024);
    // Layout asks for one face many times in a row.
    if (lastFace_ && lastSize_ == size && lastFont_ == font) return lastFace_;
    auto key = std::make_pair(font, size);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        auto face = std::make_unique<Face>();
        face->size = size;
        face->file = FileFor(font);
        if (const FontFile* f = face->file) {
            face->ascent = CeilPixels(Sixtyfourths(f->ascent(), size, f->unitsPerEm()));
            face->lineHeight =
                CeilPixels(Sixtyfourths(f->ascent() - f->descent() + f->lineGap(), size, f->unitsPerEm()));
        } else {  // keep layout sensible even without fonts
            face->ascent = size * 0.93f;
            face->lineHeight = size * 1.17f;
        }
        it = faces_.emplace(key, std::move(face)).first;
    }
    lastFont_ = font;
    lastSize_ = size;
    lastFace_ = it->second.get();
    return lastFace_;
}

int FontLibrary::GlyphFor(const Face& face, char32_t cp) const {
    const int glyph = face.file->GlyphIndex(cp);
    return glyph ? glyph : face.file->GlyphIndex(U'\uFFFD');
}

float FontLibrary::Advance(const std::string& font, int size, char32_t cp) {
    Face* face = GetFace(font, size);
    if (cp < 256 && face->asciiKnown[cp]) return face->asciiAdvance[cp];
    if (cp >= 256) {
        auto it = face->advances.find(cp);
        if (it != face->advances.end()) return it->second;
    }
    float advance = size * 0.6f;
    if (const FontFile* f = face->file)
        advance = RoundPixels(Sixtyfourths(f->AdvanceWidth(GlyphFor(*face, cp)), face->size, f->unitsPerEm()));
    if (cp < 256) {
        face->asciiKnown[cp] = true;
        face->asciiAdvance[cp] = advance;
    } else {
        face->advances[cp] = advance;
    }
    return advance;
}

float FontLibrary::Kerning(const std::string& font, int size, char32_t left, char32_t right) {
    Face* face = GetFace(font, size);
    const FontFile* f = face->file;
    if (!f || !f->hasKerning() || left == U' ' || right == U' ') return 0;
    uint64_t key = static_cast<uint64_t>(left) << 32 | right;
    auto it = face->kerning.find(key);
    if (it != face->kerning.end()) return it->second;
    int64_t k = Sixtyfourths(f->Kerning(f->GlyphIndex(left), f->GlyphIndex(right)), face->size, f->unitsPerEm());
    // Small sizes take a share of the pair's kerning, so that rounding to a whole pixel does not overdo it.
    if (face->size < 25) k = std::llround(static_cast<double>(k) * face->size / 25);
    const float pixels = RoundPixels(k);
    face->kerning.emplace(key, pixels);
    return pixels;
}

float FontLibrary::LineHeight(const std::string& font, int size) { return GetFace(font, size)->lineHeight; }
float FontLibrary::Ascent(const std::string& font, int size) { return GetFace(font, size)->ascent; }
int FontLibrary::PixelAscent(const std::string& font, int pixelSize) {
    return static_cast<int>(GetFace(font, pixelSize)->ascent);
}

const FontLibrary::Glyph* FontLibrary::GetGlyph(const std::string& font, int pixelSize, char32_t cp) {
    Face* face = GetFace(font, pixelSize);
    const FontFile* f = face->file;
    if (!f) return nullptr;
    auto it = face->glyphs.find(cp);
    if (it != face->glyphs.end()) return it->second.get();
    const float scale = static_cast<float>(face->size) / f->unitsPerEm();
    auto glyph = std::make_unique<Glyph>(
        TrimmedToInk(f->Render(GlyphFor(*face, cp), scale, VerticalScale(*f, scale)), static_cast<int>(face->ascent)));
    return face->glyphs.emplace(cp, std::move(glyph)).first->second.get();
}

}  // namespace platform
