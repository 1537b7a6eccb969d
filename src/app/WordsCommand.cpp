// lexigrid words --stats: what the shipped word content holds.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/base/TextEncoding.h"
#include "words/LevelBuilder.h"
#include "words/WordCollection.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"

namespace lexigrid {
namespace {

// The name is padded to 28 columns and the count right-aligned to 6, so rows line up. snprintf
// bounds the row to the 160-byte buffer, terminator included.
void PrintRow(const std::string& name, size_t count, const char* unit) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-28s %6zu %s\n", name.c_str(), count, unit);
    std::cout << line;
}

// Loads everything first, so a failed load returns 1 with only the message on stderr and no
// partial table on stdout.
int PrintStats() {
    LexigridData data;
    if (!LevelBuilder::LoadGameData(data)) {
        std::cerr << "lexigrid words: the word content could not be loaded completely\n";
        return 1;
    }
    std::cout << "Categories (words after the load rules, longest " << data.longestPossibleWord << " letters):\n";
    for (const auto& category : WordCollection::Categories())
        PrintRow(category.categoryName, data.allCategoryWords[category.categoryName].size(), "words");
    std::cout << "Filter words: " << data.filterWords.size() << "\n";

    const auto groups = WordCollectionBigGroups::BigGroups();
    // A sum of list sizes, not a set: a word listed under two themes counts twice.
    size_t groupWords = 0;
    for (const auto& [theme, words] : *groups) groupWords += words.size();
    std::cout << "Big groups: " << groups->size() << " themes, " << groupWords << " words\n";
    for (const auto& [theme, words] : *groups) PrintRow(engine::Utf16ToUtf8(theme), words.size(), "words");

    for (const auto& [name, items] : *WordCollectionThemed::GroupedWordsLevels())
        std::cout << "Grouped levels \"" << name << "\": " << items.size() << " groups\n";
    return 0;
}

// Accepts exactly one argument. Help returns 0 and --stats returns the result of PrintStats; no
// argument, an unknown one or two together, such as "--stats --help", end in kUsageError.
int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << "Usage: lexigrid words --stats\n"
                     "  --stats   print the number of words of each category list and each theme\n";
        return 0;
    }
    if (args.size() == 1 && args[0] == "--stats") return PrintStats();
    std::cerr << "lexigrid words: expected --stats (try 'lexigrid words --help')\n";
    return kUsageError;
}

// Constructing this namespace-scope object hands over the name and Run during static
// initialization, so nothing in this code calls Run directly.
const CommandRegistration registration("words", Run);

}  // namespace
}  // namespace lexigrid
