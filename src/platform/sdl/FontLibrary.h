#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/software/GlyphSource.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

// TrueType fonts by name ("DejaVuSans", "DejaVuSans-Bold", ...) from the font folder, with cached metrics
// and cached glyph coverage masks. Used from the main thread only.
class FontLibrary final : public IGlyphSource {
public:
    // The folder is $LEXIGRID_FONT_DIR, else Debian's DejaVu folder.
    FontLibrary();
    explicit FontLibrary(std::filesystem::path folder);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    float Advance(const std::string& font, int size, char32_t codepoint) override;
    float LineHeight(const std::string& font, int size) override;
    float Ascent(const std::string& font, int size) override;
    float Kerning(const std::string& font, int size, char32_t left, char32_t right) override;

    const Glyph* GetGlyph(const std::string& font, int pixelSize, char32_t codepoint) override;
    int PixelAscent(const std::string& font, int pixelSize) override;

    static constexpr const char* kDefaultFont = "DejaVuSans";

private:
    struct Face {
        TTF_Font* font = nullptr;
        float ascent = 0, lineHeight = 0;
        float asciiAdvance[256];
        bool asciiKnown[256] = {};
        std::unordered_map<char32_t, float> advances;
        bool hasKerning = false;
        std::unordered_map<uint64_t, float> kerning;  // by (left << 32 | right)
        std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs;
    };
    Face* GetFace(const std::string& font, int size);
    std::filesystem::path FileFor(const std::string& font) const;

    std::filesystem::path folder_;
    bool ttfStarted_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::map<std::string, bool> warned_;
    std::string lastFont_;
    int lastSize_ = 0;
    Face* lastFace_ = nullptr;
};

}  // namespace platform
