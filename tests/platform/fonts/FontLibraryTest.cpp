/*
 * Checks the metrics, glyph masks and fallbacks of FontLibrary against real DejaVu fonts. Two
 * tests read the installed fonts directly for exact metrics and tightly cropped ink, and a third
 * compares a missing code point with the replacement glyph. The last two point the library at a
 * temporary folder with damaged fonts or none, and listen to the engine's log while they query it.
 * There the order of declarations decides which messages are counted, and the order of lookups
 * decides which log line belongs to which font.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "platform/fonts/FontLibrary.h"

using platform::FontLibrary;
namespace fs = std::filesystem;

namespace {

// Fonts are read from this installed folder, both directly and as the source of copies. The exact
// numbers below depend on these files.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Warnings and errors logged while it lives.
struct LoggedProblems {
    // Declared before id, so it exists when the listener is registered and outlives the listener's
    // removal in the destructor.
    std::vector<std::string> lines;
    // The listener keeps a pointer to this object, so an instance must stay where it was built; a
    // copy would also remove the same id twice.
    int id = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
        if (type != engine::LogType::Log) lines.push_back(line);
    });
    ~LoggedProblems() { engine::Debug::RemoveListener(id); }
};

// A font folder of its own, removed afterwards.
struct FontFolder {
    // The process id keeps test programs running at once apart. Two folders alive in one process
    // would share this path, and the second would wipe the first.
    fs::path path = fs::temp_directory_path() / ("lexigrid-fonts-" + std::to_string(::getpid()));
    FontFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~FontFolder() { fs::remove_all(path); }
    // Writes the first keepBytes bytes of an installed font into the folder. substr clamps the
    // count, so the default copies the whole file. A source that can't be opened yields an empty
    // copy, not an error here.
    void Copy(const std::string& font, size_t keepBytes = SIZE_MAX) {
        std::ifstream in(kDejaVu / (font + ".ttf"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before a library opens it.
        std::ofstream(path / (font + ".ttf"), std::ios::binary) << bytes.substr(0, keepBytes);
    }
};

// True when the mask is cropped tightly: each outer row and column holds at least one non-zero
// value. A mask of 0 by 0 runs neither loop and gives false.
bool InkOnEveryEdge(const platform::IGlyphSource::Glyph& g) {
    const auto& m = g.mask;
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < m.width; ++x) top |= m.at(x, 0) > 0, bottom |= m.at(x, m.height - 1) > 0;
    for (int y = 0; y < m.height; ++y) left |= m.at(0, y) > 0, right |= m.at(m.width - 1, y) > 0;
    return top && bottom && left && right;
}

// Returns the highest coverage in row y, or 0 for a row without ink.
int DarkestInRow(const platform::Mask& m, int y) {
    int darkest = 0;
    for (int x = 0; x < m.width; ++x) darkest = std::max<int>(darkest, m.at(x, y));
    return darkest;
}

}  // namespace

// Layout is made for these whole-pixel metrics (what the window showed before the glyph source moved here):
// a change would move every text on every screen.
TEST(FontLibrary, MetricsAreTheWholePixelsLayoutIsMadeFor) {
    struct Case {
        const char* font;
        int size;
        float ascent, lineHeight, advanceW, advanceI, kernAV, kernTo;
    };
    // Each size has its own whole-pixel values; they can't be scaled from another row. Kerning of
    // A and V in DejaVuSans is -3 at 40 but -5 at 80, and 0 at 12.
    const Case cases[] = {
        {"DejaVuSans", 12, 12, 14, 12, 3, 0, -1},        {"DejaVuSans", 24, 23, 28, 24, 7, -1, -4},
        {"DejaVuSans", 40, 38, 47, 40, 11, -3, -7},      {"DejaVuSans", 80, 75, 94, 79, 22, -5, -14},
        {"DejaVuSans-Bold", 12, 12, 14, 13, 4, 0, -1},   {"DejaVuSans-Bold", 24, 23, 28, 26, 8, -2, -3},
        {"DejaVuSans-Bold", 40, 38, 47, 44, 14, -3, -5}, {"DejaVuSans-Bold", 80, 75, 94, 88, 27, -5, -11},
    };
    FontLibrary fonts(kDejaVu);
    for (const Case& c : cases) {
        const std::string what = std::string(c.font) + " " + std::to_string(c.size);
        // Exact comparison of floats works because the expected metrics are whole numbers, which
        // is also why Ascent and PixelAscent must agree.
        EXPECT_EQ(fonts.Ascent(c.font, c.size), c.ascent) << what;
        EXPECT_EQ(fonts.PixelAscent(c.font, c.size), c.ascent) << what;
        EXPECT_EQ(fonts.LineHeight(c.font, c.size), c.lineHeight) << what;
        EXPECT_EQ(fonts.Advance(c.font, c.size, U'W'), c.advanceW) << what;
        EXPECT_EQ(fonts.Advance(c.font, c.size, U'i'), c.advanceI) << what;
        EXPECT_EQ(fonts.Kerning(c.font, c.size, U'A', U'V'), c.kernAV) << what;
        EXPECT_EQ(fonts.Kerning(c.font, c.size, U'T', U'o'), c.kernTo) << what;
    }
}

TEST(FontLibrary, GlyphMasksHoldJustTheInkOnTheLine) {
    FontLibrary fonts(kDejaVu);
    for (int size : {12, 17, 30, 64, 150}) {
        const int ascent = fonts.PixelAscent("DejaVuSans", size);
        for (char32_t c : {U'H', U'a', U'g', U'T', U'\u00C9', U'1'}) {
            const auto* g = fonts.GetGlyph("DejaVuSans", size, c);
            // Stops the test here, since the checks below dereference the glyph and read its first
            // row and column.
            ASSERT_TRUE(g && g->mask.width > 0) << size;
            EXPECT_TRUE(InkOnEveryEdge(*g)) << static_cast<int>(c) << " at " << size;
            // One value per pixel, with no padding between rows.
            EXPECT_EQ(g->mask.data.size(), static_cast<size_t>(g->mask.width) * g->mask.height);
        }
        // A capital stands on the baseline and ends on a whole pixel: its top and bottom rows are as dark as
        // its stems, not a blurred edge.
        const auto* h = fonts.GetGlyph("DejaVuSans", size, U'H');
        // A quarter of the way down lies above the crossbar of the H, so this row crosses just the
        // two stems.
        const int stem = DarkestInRow(h->mask, h->mask.height / 4);
        // top counts down from the top of the line, and the ascent is where the baseline lies.
        // With an ascent of 12, an H of 9 rows needs a top of 3.
        EXPECT_EQ(h->top + h->mask.height, ascent) << size;
        EXPECT_EQ(DarkestInRow(h->mask, 0), stem) << size;
        EXPECT_EQ(DarkestInRow(h->mask, h->mask.height - 1), stem) << size;
        // A descender reaches below it.
        const auto* g = fonts.GetGlyph("DejaVuSans", size, U'g');
        EXPECT_GT(g->top + g->mask.height, ascent) << size;
        // A space has no ink but an advance.
        EXPECT_EQ(fonts.GetGlyph("DejaVuSans", size, U' ')->mask.width, 0);
        EXPECT_GT(fonts.Advance("DejaVuSans", size, U' '), 0);
    }
}

TEST(FontLibrary, MissingCodePointsShowTheReplacementGlyph) {
    FontLibrary fonts(kDejaVu);
    const auto* replacement = fonts.GetGlyph("DejaVuSans", 40, U'\uFFFD');
    // The first pointer is still used after this call, so the test relies on a glyph staying valid
    // while another is fetched.
    const auto* missing = fonts.GetGlyph("DejaVuSans", 40, U'\uE000');
    ASSERT_TRUE(replacement && missing);
    // Checked first because two empty masks would also compare equal.
    EXPECT_GT(missing->mask.width, 0);
    EXPECT_EQ(missing->mask.data, replacement->mask.data);
    EXPECT_EQ(fonts.Advance("DejaVuSans", 40, U'\uE000'), fonts.Advance("DejaVuSans", 40, U'\uFFFD'));
}

TEST(FontLibrary, AFontThatCannotBeUsedIsLoggedOnceAndTheDefaultStandsIn) {
    FontFolder folder;
    folder.Copy("DejaVuSans");
    folder.Copy("DejaVuSans-Bold", 5000);  // cut off: its tables run past the end
    std::ofstream(folder.path / "Empty.ttf");
    FontLibrary fonts(folder.path);
    FontLibrary reference(kDejaVu);
    // Listening starts after both libraries are built, so just the problems reported during
    // lookups are counted, from either library.
    LoggedProblems log;
    // Each name is looked up four times, by advance and by glyph at two sizes, yet may log one
    // line. The lines follow this order, which the indices below rely on.
    for (const char* name : {"DejaVuSans-Bold", "Empty", "NoSuchFont", "../dejavu/DejaVuSans-Bold", ""}) {
        for (int size : {20, 40}) {
            EXPECT_EQ(fonts.Advance(name, size, U'W'), reference.Advance("DejaVuSans", size, U'W')) << name;
            const auto* glyph = fonts.GetGlyph(name, size, U'W');
            ASSERT_TRUE(glyph) << name;
            EXPECT_EQ(glyph->mask.data, reference.GetGlyph("DejaVuSans", size, U'W')->mask.data) << name;
        }
    }
    // Five names, five lines. The assertion also guards the indexing that follows.
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_NE(log.lines[0].find("[FontLibrary] Font DejaVuSans-Bold could not be opened"), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[0].find("not a whole TrueType font"), std::string::npos) << log.lines[0];
    // Index 2 is NoSuchFont, a plain name without a file. Index 3 is the name with a path in it,
    // which is turned down as a name even though such a font may exist.
    EXPECT_NE(log.lines[2].find("cannot read"), std::string::npos) << log.lines[2];
    EXPECT_NE(log.lines[3].find("not a font name"), std::string::npos) << log.lines[3];
}

TEST(FontLibrary, WithoutAnyFontLayoutStillHasSensibleSizes) {
    FontFolder empty;
    // Listening starts before the library is built, so messages from its constructor would count
    // too.
    LoggedProblems log;
    FontLibrary fonts(empty.path);
    EXPECT_EQ(fonts.GetGlyph("DejaVuSans", 40, U'A'), nullptr);
    // Without a font there are no true metrics to compare with, so loose lower bounds check that
    // text still takes up room.
    EXPECT_GT(fonts.Advance("DejaVuSans", 40, U'A'), 10);
    EXPECT_GT(fonts.LineHeight("DejaVuSans-Bold", 40), 40);
    EXPECT_GT(fonts.Ascent("DejaVuSans", 40), 30);
    EXPECT_EQ(fonts.Kerning("DejaVuSans", 40, U'A', U'V'), 0);
    // One error for the missing default, one warning for the other font, however often they are asked for.
    ASSERT_EQ(log.lines.size(), 2u);
    // The default font is asked for first, so its error comes first, and it names the folder
    // searched.
    EXPECT_NE(log.lines[0].find("[FontLibrary] No font could be opened in " + empty.path.string()), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("[FontLibrary] Font DejaVuSans-Bold could not be opened"), std::string::npos)
        << log.lines[1];
}
