#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "play/ObjectPool.h"
#include "play/WordBankFit.h"
#include "puzzle/Board.h"

namespace lexigrid {

class LexigridController;

class WordListItem;

// The panel below the grid listing the board's words; in a sequential level it shows only the word to
// find next, sliding the next one in when it is found.
class WordList : public engine::Component {
public:
    // The controller of the level shown (set by whoever assembles the screen).
    engine::ObjectRef<LexigridController> controller;
    engine::ObjectRef<engine::RectTransform> wordListContainer;
    engine::Prefab wordListItemTemplate;
    engine::ObjectRef<engine::CanvasGroup> wordListCanvasGroup;
    // Both fields hold the same pool.
    std::shared_ptr<ObjectPool> wordListItemPool, sequentialItemPool;
    std::map<std::u16string, engine::ObjectRef<WordListItem>> wordListItems;
    std::vector<std::u16string> sequentialWords;
    // Sizes the entries and the rows of each level to the panel.
    WordBankFit fit;

    const std::u16string& currentSequentialWord() const { return currentSequentialWord_; }

    void Initialize();
    void Setup(const std::shared_ptr<Board>& board);
    // The entries fitted again to the panel's present size (its box was re-placed).
    void Relayout();
    void Clear();
    void SetWordFound(const std::u16string& word, bool fromSave, std::optional<engine::Color> colour);
    void NextSequentialWord(bool doAnimation);
    WordListItem* CreateWordListItem(const std::u16string& word, ObjectPool& pool);
    void updateItemBGColors();

private:
    bool Sequential() const;
    void Place(WordListItem* item, float x);
    void FitEntries();
    void FillPanel();

    std::u16string currentSequentialWord_;
    bool initialized_ = false;
};

}  // namespace lexigrid
