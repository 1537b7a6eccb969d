/*
 * Gives items a never-null word list to read and a hash that, like their equality, goes by the
 * list's address rather than the words in it.
 */
#include "words/ThemedWordGroupItem.h"

#include <functional>

namespace lexigrid {

const std::vector<std::u16string>& ThemedWordGroupItem::words() const {
    static const std::vector<std::u16string> none;
    return levelWords ? *levelWords : none;
}

size_t ThemedWordGroupItemHash::operator()(const ThemedWordGroupItem& item) const {
    size_t h = std::hash<std::u16string>{}(item.themeName);
    size_t w = std::hash<const void*>{}(item.levelWords.get());
    return h ^ (w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

}  // namespace lexigrid
