#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace platform {

// One TrueType font file held in memory: its glyphs, their unscaled metrics, its kerning pairs, and each
// glyph's coverage at a scale. Sizes, rounding and caching are the font library's.
class FontFile final {
public:
    // Null, with the reason in `error`, when the file cannot be read or is not a whole TrueType font.
    static std::unique_ptr<FontFile> Open(const std::filesystem::path& path, std::string& error);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // In font units: the em, and the horizontal header's ascent, descent (negative) and line gap.
    int unitsPerEm() const { return unitsPerEm_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    // The top of a capital "H" above the baseline, 0 for a font without one.
    int capHeight() const { return capHeight_; }

    // The glyph drawn for a code point, 0 (the font's "missing" glyph) when there is none.
    int GlyphIndex(char32_t codepoint) const;
    int AdvanceWidth(int glyph) const;
    // The kerning table's adjustment for a pair of glyphs, 0 for a pair it does not list.
    int Kerning(int left, int right) const;
    bool hasKerning() const { return !kerning_.empty(); }

    // 8-bit coverage of a glyph at the scales' pixels per font unit; (left, top) is the box's corner relative
    // to the pen on the baseline, y down. An empty box for a glyph without ink (a space).
    struct Coverage {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> alpha;  // width × height, row by row
    };
    Coverage Render(int glyph, float scaleX, float scaleY) const;

private:
    FontFile() = default;
    bool Load(std::string& error);

    std::vector<unsigned char> bytes_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int unitsPerEm_ = 2048, ascent_ = 0, descent_ = 0, lineGap_ = 0, capHeight_ = 0;
    std::unordered_map<uint64_t, int> kerning_;  // by (left << 32 | right)
};

}  // namespace platform
