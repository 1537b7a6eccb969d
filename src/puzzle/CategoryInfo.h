#pragma once
#include <cstdint>
#include <string>

namespace lexigrid {

// A word category. categoryName keys the category's word list and names its text resource;
// a category without wordsFileName takes its words from the inline "|"-separated `words`.
struct CategoryInfo {
    int32_t categoryNumber = 0;
    std::string categoryName;
    std::string wordsFileName;
    std::u16string words;

    CategoryInfo() = default;
    CategoryInfo(int32_t categoryNumber, std::string categoryName, std::string wordsFileName, std::u16string words)
        : categoryNumber(categoryNumber),
          categoryName(std::move(categoryName)),
          wordsFileName(std::move(wordsFileName)),
          words(std::move(words)) {}

    bool HasWordsFile() const { return !wordsFileName.empty(); }
};

}  // namespace lexigrid
