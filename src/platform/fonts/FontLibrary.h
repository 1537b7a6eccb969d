#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/fonts/FontFile.h"
#include "platform/software/GlyphSource.h"

namespace platform {

// TrueType fonts by name ("DejaVuSans", "DejaVuSans-Bold", ...) from the font folder, with cached metrics
// and cached glyph coverage masks: the one glyph source of every backend, so a picture is the same pixels
// wherever it is drawn. Metrics are whole pixels (ascent and line height rounded up, advances and kerning
// to the nearest). Used from the main thread only.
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
        const FontFile* file = nullptr;  // null when no font could be opened
        int size = 0;
        float ascent = 0, lineHeight = 0;
        float asciiAdvance[256];
        bool asciiKnown[256] = {};
        std::unordered_map<char32_t, float> advances;
        std::unordered_map<uint64_t, float> kerning;  // by (left << 32 | right)
        std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs;
    };
    Face* GetFace(const std::string& font, int size);
    const FontFile* FileFor(const std::string& font);
    std::unique_ptr<FontFile> OpenFile(const std::string& font, std::string& error) const;
    int GlyphFor(const Face& face, char32_t codepoint) const;

    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<FontFile>> files_;  // null for a name that could not be opened
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::string lastFont_;
    int lastSize_ = 0;
    Face* lastFace_ = nullptr;
};

}  // namespace platform
