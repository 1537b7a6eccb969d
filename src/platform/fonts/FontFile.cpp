/*
 * Loads a TrueType font into memory and answers metric, kerning and coverage queries through
 * stb_truetype. Open reads the bytes and Load checks them, prepares the rasterizer's record and
 * fills the metric fields and kerning map; the queries then only read that state. The record
 * points into bytes_, so the buffer must not change or move after Load.
 */
#include "platform/fonts/FontFile.h"

#include <cmath>
#include <fstream>
#include <iterator>

// The rasterizer is compiled here and kept private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform {

namespace {

// TrueType numbers are stored high byte first: 00 01 00 00 gives 65536. The casts come before the
// shifts so a top byte of 128 or more does not overflow a signed int.
uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// The rasterizer trusts the table directory; a cut-off or damaged file must not send it past the end.
bool TablesInsideFile(const std::vector<unsigned char>& bytes) {
    // A 12-byte header precedes 16 bytes per table, so 10 tables need at least 172 bytes before
    // any entry may be read.
    if (bytes.size() < 12) return false;
    const size_t tables = static_cast<size_t>(bytes[4]) << 8 | bytes[5];
    if (tables == 0 || 12 + 16 * tables > bytes.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = bytes.data() + 12 + 16 * i;
        // The sum needs 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
        // and pass the check.
        const uint64_t offset = BigEndian32(entry + 8), length = BigEndian32(entry + 12);
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<FontFile> FontFile::Open(const std::filesystem::path& path, std::string& error) {
    std::unique_ptr<FontFile> file(new FontFile());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    file->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!file->Load(error)) {
        error = path.string() + ": " + error;
        return nullptr;
    }
    return file;
}

// Defined here because deleting info_ needs the complete stbtt_fontinfo, which the header only
// declares.
FontFile::~FontFile() = default;

bool FontFile::Load(std::string& error) {
    // A single font, not a collection: its table directory starts the file.
    if (!TablesInsideFile(bytes_) || stbtt_GetFontOffsetForIndex(bytes_.data(), 0) != 0) {
        error = "not a whole TrueType font";
        return false;
    }
    info_ = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(info_.get(), bytes_.data(), 0)) {
        error = "a table the font needs is missing";
        return false;
    }
    // The scale for a one-pixel em is 1 / unitsPerEm, so its reciprocal is the em size; rounding
    // removes float error.
    unitsPerEm_ = static_cast<int>(std::lround(1.0f / stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f)));
    if (unitsPerEm_ <= 0) {
        error = "no em size";
        return false;
    }
    stbtt_GetFontVMetrics(info_.get(), &ascent_, &descent_, &lineGap_);
    int x0 = 0, y0 = 0, x1 = 0;
    if (!stbtt_GetCodepointBox(info_.get(), 'H', &x0, &y0, &x1, &capHeight_)) capHeight_ = 0;
    // The kerning table, not the layout engine's pair positioning: the table is what the layout is made for.
    std::vector<stbtt_kerningentry> pairs(static_cast<size_t>(stbtt_GetKerningTableLength(info_.get())));
    // Left glyph in the high half, right in the low, the same key Kerning builds. For a repeated
    // pair, emplace keeps the first entry.
    const int count = stbtt_GetKerningTable(info_.get(), pairs.data(), static_cast<int>(pairs.size()));
    for (int i = 0; i < count; ++i)
        kerning_.emplace(static_cast<uint64_t>(pairs[i].glyph1) << 32 | static_cast<uint32_t>(pairs[i].glyph2),
                         pairs[i].advance);
    return true;
}

int FontFile::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

int FontFile::AdvanceWidth(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
    return advance;
}

int FontFile::Kerning(int left, int right) const {
    auto it = kerning_.find(static_cast<uint64_t>(left) << 32 | static_cast<uint32_t>(right));
    return it == kerning_.end() ? 0 : it->second;
}

FontFile::Coverage FontFile::Render(int glyph, float scaleX, float scaleY) const {
    Coverage c;
    int x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, scaleX, scaleY, &c.left, &c.top, &x1, &y1);
    // Returns before allocating when there is no ink; width and height stay 0.
    if (x1 <= c.left || y1 <= c.top) return c;
    c.width = x1 - c.left;
    c.height = y1 - c.top;
    c.alpha.resize(static_cast<size_t>(c.width) * c.height);
    // The stride equals the width, so rows are packed: a box from (-1, -10) to (7, 0) fills 8 × 10
    // = 80 bytes.
    stbtt_MakeGlyphBitmap(info_.get(), c.alpha.data(), c.width, c.height, c.width, scaleX, scaleY, glyph);
    return c;
}

}  // namespace platform
