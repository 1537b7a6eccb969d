/*
 * Opens TrueType fonts through SDL_ttf and answers questions about text size and glyph shape from
 * caches. Each request goes through GetFace, which keeps one Face per font name and size;
 * advances, kerning and glyph masks are then cached inside that Face as they are first asked for.
 * When no font file opens, the metrics fall back to fixed proportions of the size and GetGlyph
 * returns null, so layout goes on without pictures.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Debug.h"

namespace platform {

FontLibrary::FontLibrary()
    : FontLibrary([] {
          // A variable that is set but empty counts as unset.
          const char* dir = std::getenv("LEXIGRID_FONT_DIR");
          return std::filesystem::path(dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu");
      }()) {}

FontLibrary::FontLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        engine::Debug::LogError(std::string("[FontLibrary] Could not start the font renderer: ") + TTF_GetError());
    } else {
        ttfStarted_ = true;
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, face] : faces_)
        if (face->font) TTF_CloseFont(face->font);
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::filesystem::path FontLibrary::FileFor(const std::string& font) const {
    // Names are plain file stems: nothing in a font name may walk out of the font folder.
    bool plain = !font.empty() && font.find('/') == std::string::npos && font.find("..") == std::string::npos;
    return folder_ / ((plain ? font : std::string(kDefaultFont)) + ".ttf");
}

// Never returns null: a face whose font could not be opened is cached as well, with a null font,
// so the file is not tried again for that name and size. Faces are held by unique_ptr and stay
// until the destructor, which keeps lastFace_ and returned pointers valid as the map grows.
FontLibrary::Face* FontLibrary::GetFace(const std::string& font, int size) {
    size = std::clamp(size, 1, 1024);
    // Layout asks for one face many times in a row.
    if (lastFace_ && lastSize_ == size && lastFont_ == font) return lastFace_;
    auto key = std::make_pair(font, size);
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        lastFont_ = font;
        lastSize_ = size;
        lastFace_ = it->second.get();
        return lastFace_;
    }
    auto face = std::make_unique<Face>();
    if (ttfStarted_) {
        face->font = TTF_OpenFont(FileFor(font).c_str(), size);
        if (!face->font && font != kDefaultFont) {
            // warned_ is keyed by name alone, so a missing font asked for in ten sizes is reported
            // once.
            if (!warned_[font])
                engine::Debug::LogWarning("[FontLibrary] Font " + font + " not found, using " + kDefaultFont);
            warned_[font] = true;
            face->font = TTF_OpenFont(FileFor(kDefaultFont).c_str(), size);
        }
        if (!face->font && !warned_[kDefaultFont]) {
            warned_[kDefaultFont] = true;
            engine::Debug::LogError("[FontLibrary] No font could be opened in " + folder_.string() + ": " +
                                    TTF_GetError());
        }
    }
    if (face->font) {
        face->ascent = static_cast<float>(TTF_FontAscent(face->font));
        face->lineHeight = static_cast<float>(TTF_FontLineSkip(face->font));
        face->hasKerning = TTF_GetFontKerning(face->font) != 0;
    } else {  // keep layout sensible even without fonts
        // At size 100 this gives an ascent of 93 and a line height of 117.
        face->ascent = size * 0.93f;
        face->lineHeight = size * 1.17f;
    }
    Face* raw = face.get();
    faces_.emplace(key, std::move(face));
    return raw;
}

float FontLibrary::Advance(const std::string& font, int size, char32_t cp) {
    Face* face = GetFace(font, size);
    // asciiAdvance starts uninitialised, so an entry may be read only once its asciiKnown flag is
    // set. Code points from 256 up use the map instead.
    if (cp < 256 && face->asciiKnown[cp]) return face->asciiAdvance[cp];
    if (cp >= 256) {
        auto it = face->advances.find(cp);
        if (it != face->advances.end()) return it->second;
    }
    // Used when there is no font or its metrics fail: size 50 gives an advance of 30.
    float advance = size * 0.6f;
    if (face->font) {
        // A character the font lacks is measured as U+FFFD, the same substitute GetGlyph draws, so
        // width and picture agree. The result is cached under the character asked for.
        Uint32 glyph = TTF_GlyphIsProvided32(face->font, cp) ? cp : 0xFFFD;
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(face->font, glyph, &minx, &maxx, &miny, &maxy, &adv) == 0)
            advance = static_cast<float>(adv);
    }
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
    if (!face->font || !face->hasKerning || left == U' ' || right == U' ') return 0;
    // The left character is widened before the shift, as 32 bits would lose it. The pair A (0x41)
    // and V (0x56) becomes 0x0000004100000056, distinct from V followed by A.
    uint64_t key = static_cast<uint64_t>(left) << 32 | right;
    auto it = face->kerning.find(key);
    if (it != face->kerning.end()) return it->second;
    float k = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face->font, left, right));
    face->kerning.emplace(key, k);
    return k;
}

float FontLibrary::LineHeight(const std::string& font, int size) { return GetFace(font, size)->lineHeight; }
float FontLibrary::Ascent(const std::string& font, int size) { return GetFace(font, size)->ascent; }
int FontLibrary::PixelAscent(const std::string& font, int pixelSize) {
    // Truncates to whole pixels, which shows with the fallback metrics: size 20 has an ascent of
    // 18.6 and yields 18.
    return static_cast<int>(GetFace(font, pixelSize)->ascent);
}

// Returns null only when the face has no font. A blank character or a failed rendering still gives
// a cached Glyph, whose mask is left as constructed. The library owns the result, and it stays
// valid until the library is destroyed.
const FontLibrary::Glyph* FontLibrary::GetGlyph(const std::string& font, int pixelSize, char32_t cp) {
    Face* face = GetFace(font, pixelSize);
    if (!face->font) return nullptr;
    auto it = face->glyphs.find(cp);
    if (it != face->glyphs.end()) return it->second.get();
    auto glyph = std::make_unique<Glyph>();
    Uint32 code = TTF_GlyphIsProvided32(face->font, cp) ? cp : 0xFFFD;
    // Only minx is read later, so it alone starts at 0 in case the metrics call fails.
    int minx = 0, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(face->font, code, &minx, &maxx, &miny, &maxy, &adv);
    // Drawn in white with blending, so the alpha channel holds the coverage that becomes the mask.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(face->font, code, SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (argb) {
            SDL_LockSurface(argb);
            // Keep only the inked part: glyph surfaces are a full line tall and mostly empty.
            int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
            auto alphaAt = [&](int x, int y) {
                // The pitch is in bytes and may include padding, so it is divided by 4 to step
                // through 32-bit pixels. Alpha is the top byte of ARGB8888.
                return static_cast<uint8_t>(static_cast<const Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24);
            };
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            // With no inked pixel x1 is still -1 and the mask is skipped. Both bounds are
            // inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
            if (x1 >= x0) {
                glyph->mask.width = x1 - x0 + 1;
                glyph->mask.height = y1 - y0 + 1;
                glyph->mask.data.resize(static_cast<size_t>(glyph->mask.width) * glyph->mask.height);
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        glyph->mask.data[static_cast<size_t>(y - y0) * glyph->mask.width + (x - x0)] = alphaAt(x, y);
                // The trimmed columns are added back, and a glyph that reaches left of the pen
                // keeps its negative offset: x0 of 0 with minx of -2 gives -2.
                glyph->left = x0 + std::min(0, minx);
                glyph->top = y0;
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    const Glyph* raw = glyph.get();
    face->glyphs.emplace(cp, std::move(glyph));
    return raw;
}

}  // namespace platform
