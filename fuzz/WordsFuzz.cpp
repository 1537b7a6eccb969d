// The word-content parsers take text from content packages: any bytes must parse without a crash
// or a hang, and a level drawn from what they parsed must stay within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Debug.h"
#include "words/FilterWordMatcher.h"
#include "words/LexigridData.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"
#include "words/WordRandom.h"

using namespace lexigrid;

// Byte 0 picks the parser, byte 1 the limit from 0 to 15, and the rest is the text, so inputs
// under two bytes are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const uint8_t mode = bytes[0] % 4;
    const int32_t limit = bytes[1] % 16;
    const std::string_view text(reinterpret_cast<const char*>(bytes + 2), size - 2);
    // Seeding from the input alone makes a failing input draw the same level when it is replayed.
    WordRandom::Seed(size);

    switch (mode) {
        case 0: {
            WordCollectionBigGroups::Groups groups;
            WordCollectionBigGroups::Parse(text, groups);
            WordCollectionBigGroups::SetBigGroups(groups);
            WordCollectionBigGroups::ClearPlayedThemes();
            for (int i = 0; i < 3; ++i) {
                // A limit of 15 asks for at most 15 words of at most 8 letters; a limit of 0
                // allows no words, with a letter bound of 1.
                ThemedWordGroupItem item = WordCollectionBigGroups::GenerateLevel(limit, limit / 2 + 1);
                if (item.words().size() > static_cast<size_t>(limit)) std::abort();
                for (const auto& w : item.words())
                    if (w.empty() || w.size() > static_cast<size_t>(limit / 2 + 1)) std::abort();
            }
            break;
        }
        case 1:
            WordCollectionThemed::Parse(text);
            break;
        case 2: {
            // Filter words from the first line, words from the rest: the automaton must agree with a scan.
            const size_t cut = text.find('\n');
            // Without a line break the filter is empty and the whole text becomes words.
            const auto filter = LexigridData::ParseFilterWords(text.substr(0, cut == std::string_view::npos ? 0 : cut));
            const FilterWordMatcher matcher(filter);
            // The empty matcher keeps words that contain a filter word in the list, so the
            // comparison below sees matches as well as misses.
            const auto words = LexigridData::ParseCategoryWords(
                cut == std::string_view::npos ? text : text.substr(cut + 1), '\n', FilterWordMatcher(), 64);
            for (const auto& w : words) {
                bool plain = false;
                // With no filter words this stays false, so the matcher must find nothing either.
                for (const auto& f : filter) plain = plain || w.find(f) != std::u16string::npos;
                if (matcher.ContainsAny(w) != plain) std::abort();
            }
            break;
        }
        default:
            // At limit 0 any word returned aborts, since none can be both non-empty and no longer
            // than 0.
            for (const auto& w : LexigridData::ParseCategoryWords(text, '|', FilterWordMatcher(), limit))
                if (w.empty() || w.size() > static_cast<size_t>(limit) || w.find(u' ') != std::u16string::npos)
                    std::abort();
            break;
    }
    return 0;
}
