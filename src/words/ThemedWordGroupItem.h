#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace lexigrid {

// A theme with its level words. Two items are the same item when their theme names match and they
// share the very same word list (items are remembered as played by identity, not by content).
struct ThemedWordGroupItem {
    std::u16string themeName;
    std::shared_ptr<const std::vector<std::u16string>> levelWords;

    ThemedWordGroupItem() = default;
    ThemedWordGroupItem(std::u16string themeName, std::shared_ptr<const std::vector<std::u16string>> levelWords)
        : themeName(std::move(themeName)), levelWords(std::move(levelWords)) {}
    ThemedWordGroupItem(std::u16string themeName, std::vector<std::u16string> levelWords)
        : themeName(std::move(themeName)),
          levelWords(std::make_shared<const std::vector<std::u16string>>(std::move(levelWords))) {}

    // The words, or an empty list when the item has none.
    const std::vector<std::u16string>& words() const;

    friend bool operator==(const ThemedWordGroupItem& a, const ThemedWordGroupItem& b) {
        return a.themeName == b.themeName && a.levelWords == b.levelWords;
    }
};

struct ThemedWordGroupItemHash {
    size_t operator()(const ThemedWordGroupItem& item) const;
};

}  // namespace lexigrid
