/*
 * Shows the board's words either as a full list or, in a sequential mode, one at a time. Setup
 * empties the list and then creates every entry and fits them to the panel, or brings in the first
 * word by hand; SetWordFound later marks an entry or moves on to the next word. wordListItems maps
 * each word to its pooled entry, while sequentialWords holds the words still to come in sequential
 * play. Initialize has to run before Setup, since without the pool no entry is created.
 */
#include "play/WordList.h"

#include "engine/animation/Tween.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutElement.h"
#include "play/LexigridController.h"
#include "play/WordListItem.h"
#include "play/WordListLayoutGroup.h"

namespace lexigrid {

bool WordList::Sequential() const {
    LexigridController* c = controller.get();
    // Without a controller or a mode the list counts as a full one.
    return c && c->level.ActiveMode && c->level.ActiveMode->isSequential;
}

void WordList::Initialize() {
    // A second run would replace the pool and forget the entries in use.
    if (initialized_) return;
    initialized_ = true;
    wordListItemPool = std::make_shared<ObjectPool>(wordListItemTemplate, 10,
                                                    wordListContainer ? wordListContainer->gameObject() : nullptr);
    // Both members share one pool, so the single return call in Clear covers the sequential
    // entries as well.
    sequentialItemPool = wordListItemPool;
    wordListItems.clear();
    sequentialWords.clear();
}

void WordList::Clear() {
    if (wordListItemPool) wordListItemPool->ReturnAllObjectsToPool();
    // A slide still under way ends by hiding its object; left running, it could hide an entry that
    // the next level has already taken from the pool.
    for (auto& [word, item] : wordListItems)
        if (item) engine::Tween::StopAll(item->gameObject());
    wordListItems.clear();
    sequentialWords.clear();
    currentSequentialWord_.clear();
    if (auto* rt = wordListContainer.get()) rt->SetSizeWithCurrentAnchors(1, 0);
    if (auto* g = wordListCanvasGroup.get()) {
        engine::Tween::StopAll(g->gameObject());
        g->SetAlpha(0);
    }
}

void WordList::Setup(const std::shared_ptr<Board>& board) {
    Clear();
    // A null board leaves the list empty and transparent, because the fade-in at the end is not
    // reached.
    if (!board) return;
    // Filled in both modes: it is the queue in sequential play and otherwise just gives the order
    // in which the entries are created.
    sequentialWords = board->usedWords;
    bool sequential = Sequential();
    // Sequential entries are placed (and slid) by hand; the row layout arranges the full list.
    if (auto* rt = wordListContainer.get()) {
        if (auto* layout = rt->GetComponent<WordListLayoutGroup>()) layout->SetEnabled(!sequential);
        if (auto* fitter = rt->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(!sequential);
        // Has to precede NextSequentialWord, which centres the first word by the container's
        // width.
        if (sequential) FillPanel();
    }
    if (sequential) {
        NextSequentialWord(false);
    } else if (wordListItemPool) {
        for (const auto& w : sequentialWords) CreateWordListItem(w, *wordListItemPool);
        FitEntries();
    }
    if (auto* g = wordListCanvasGroup.get()) engine::Tween::CanvasGroupAlpha(g, engine::TweenStyle::EaseOut, 0, 1, 400);
}

// One entry at a time, sliding across the whole panel.
void WordList::FillPanel() {
    if (auto* rt = wordListContainer.get())
        if (auto* parent = rt->parentRect()) rt->SetSizeDelta({parent->rect().width, parent->rect().height});
}

void WordList::Relayout() {
    if (wordListItems.empty()) return;
    engine::Canvas::UpdateAllLayouts();  // the panel's new size first
    if (!Sequential()) {
        FitEntries();
        return;
    }
    FillPanel();
    // Only the current word is centred again, as the middle moves with the width: 300 for a panel
    // of 600, 200 for one of 400.
    if (auto it = wordListItems.find(currentSequentialWord_); it != wordListItems.end() && it->second)
        if (auto* rt = wordListContainer.get()) Place(it->second.get(), rt->rect().width * 0.5f);
}

WordListItem* WordList::CreateWordListItem(const std::u16string& word, ObjectPool& pool) {
    // Entries are keyed by word, so a repeat would displace the first one in the map and leave it
    // beyond the reach of SetWordFound. The result is null here and when the pool yields no usable
    // object; callers have to cope with that.
    if (wordListItems.count(word)) {
        engine::Debug::LogWarning("[WordList] Board contains duplicate words. Word: " + engine::Utf16ToUtf8(word));
        return nullptr;
    }
    engine::GameObject* o = pool.GetObject();
    if (!o) return nullptr;
    auto* item = o->GetComponent<WordListItem>();
    if (!item) return nullptr;
    if (engine::Text* t = item->wordText.get()) {
        t->SetText(engine::Utf16ToUtf8(engine::ToUpper(word)));
        // The size is set before the width is read, since the width depends on it. A pooled label
        // may still carry the font size fitted for an earlier level.
        t->SetFontSize(static_cast<int>(fit.fontSize));
        if (auto* le = o->GetComponent<engine::LayoutElement>()) le->SetPreferredHeight(fit.height);
        // The entry is as wide as its word plus its margins (the level's fit sizes it again).
        if (auto* le = o->GetComponent<engine::LayoutElement>())
            le->SetPreferredWidth(t->preferredWidth() + fit.margin);
    }
    // FitEntries takes only active children for words, so an entry left inactive would be counted
    // as unused.
    o->SetActive(true);
    if (auto* f = item->foundIndicator.get()) f->SetActive(false);
    item->ResetWordItem();
    wordListItems[word] = item;
    return item;
}

// The level's entries at the size and in the rows that keep them all inside the panel. Unused pool
// entries count in the row rule too: they go last and take no width.
void WordList::FitEntries() {
    engine::RectTransform* container = wordListContainer.get();
    engine::RectTransform* panel = container ? container->parentRect() : nullptr;
    auto* rows = container ? container->GetComponent<WordListLayoutGroup>() : nullptr;
    // Without a parent panel or the row layout, the entries keep the template size they were
    // created with.
    if (!panel || !rows) return;
    std::vector<WordListItem*> shown;
    std::vector<engine::GameObject*> unused;
    for (engine::GameObject* child : std::vector<engine::GameObject*>(container->gameObject()->children())) {
        auto* item = child->GetComponent<WordListItem>();
        if (child->activeSelf() && item) shown.push_back(item);
        else unused.push_back(child);
    }
    // Moving each unused entry to the end makes the child order match choice.sizes: words first,
    // hidden ones after. Otherwise the layout would place the words differently from the
    // arrangement that was tested.
    for (engine::GameObject* o : unused) o->SetSiblingIndex(container->gameObject()->children().size() - 1);
    // Measuring changes the labels themselves. The search stops at the first choice that fits, so
    // the labels then already have its font size and it is not set again below.
    const auto choice = fit.Choose(shown.size(), unused.size(),
                                   [&shown](size_t i, int32_t size) {
                                       engine::Text* t = shown[i]->wordText.get();
                                       if (!t) return 0.0f;
                                       t->SetFontSize(size);
                                       return t->preferredWidth();
                                   },
                                   {panel->rect().width, panel->rect().height});
    if (!choice.fits) engine::Debug::LogWarning("[WordList] The words do not fit the panel at the smallest size");
    rows->rows = choice.rows;
    rows->spacing = choice.spacing;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (auto* le = shown[i]->GetComponent<engine::LayoutElement>()) {
            le->SetPreferredWidth(choice.sizes[i].x);
            le->SetPreferredHeight(choice.sizes[i].y);
        }
        // Called once the entry's font and preferred size are settled.
        shown[i]->FitStrike();
    }
    // Matches the zero width that Choose assumed for the hidden entries.
    for (engine::GameObject* o : unused)
        if (auto* le = o->GetComponent<engine::LayoutElement>()) le->SetPreferredWidth(0);
}

void WordList::Place(WordListItem* item, float x) {
    auto* rt = item->GetComponent<engine::RectTransform>();
    // Anchored to the container's left edge with the pivot in its own centre, an entry has x as
    // the distance from that edge to its middle. In a container 600 wide, x = 300 centres it
    // whatever its width.
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // The row layout is off in sequential play, so the preferred size has to be applied by hand.
    if (auto* le = item->GetComponent<engine::LayoutElement>())
        rt->SetSizeDelta({le->preferredWidth(), le->preferredHeight()});
    rt->SetAnchoredPosition({x, 0});
}

void WordList::NextSequentialWord(bool doAnimation) {
    WordListItem* old = nullptr;
    // The outgoing entry is looked up first, because the current word is overwritten just below.
    if (!currentSequentialWord_.empty())
        if (auto it = wordListItems.find(currentSequentialWord_); it != wordListItems.end()) old = it->second.get();
    WordListItem* next = nullptr;
    if (!sequentialWords.empty() && wordListItemPool) {
        std::u16string word = sequentialWords.front();
        next = CreateWordListItem(word, *wordListItemPool);
        currentSequentialWord_ = word;
        sequentialWords.erase(sequentialWords.begin());
    } else {
        // The queue has run out: the last entry leaves and nothing follows it.
        currentSequentialWord_.clear();
    }
    float w = wordListContainer ? wordListContainer->rect().width : 0;
    // The switch is immediate for the first word of a board and for words restored from a save.
    if (!doAnimation) {
        if (old) old->gameObject()->SetActive(false);
        if (next) Place(next, w * 0.5f);
        return;
    }
    if (old) {
        auto* rt = old->GetComponent<engine::RectTransform>();
        float from = rt->anchoredPosition().x;
        // Old and new travel left together over the same duration: at width 600 the old entry goes
        // from 300 to -300 while the new one goes from 600 to 300. The old one is hidden only on
        // arrival, so it stays visible on its way out.
        engine::Tween::PositionX(rt, engine::TweenStyle::EaseOut, from, from - w, 1000, true, engine::TweenLoop::None,
                                 [](engine::GameObject* o) { o->SetActive(false); });
    }
    if (next) {
        Place(next, w);
        engine::Tween::PositionX(next->GetComponent<engine::RectTransform>(), engine::TweenStyle::EaseOut, w, w * 0.5f,
                                 1000);
    }
}

void WordList::SetWordFound(const std::u16string& word, bool fromSave, std::optional<engine::Color> colour) {
    auto it = wordListItems.find(word);
    if (Sequential()) {
        // A word that already has an entry has had its turn on screen, so the next one follows. A
        // word without one is still waiting, and is taken out of the queue so that it does not
        // come up later.
        if (it != wordListItems.end()) {
            NextSequentialWord(!fromSave);
        } else {
            std::erase(sequentialWords, word);
        }
        return;
    }
    // In the full list each word of the board should have an entry; a missing one is logged and
    // nothing changes.
    if (it == wordListItems.end() || !it->second) {
        engine::Debug::LogError("[WordList] Word does not exist in the word list: " + engine::Utf16ToUtf8(word));
        return;
    }
    // Without a colour the entry is left as it is.
    if (colour) it->second->WordFound(*colour);
}

void WordList::updateItemBGColors() {
    if (!initialized_ || !wordListContainer) return;
    // Walks the container's objects, not wordListItems, so the update is not limited to the words
    // of the current board.
    for (WordListItem* item : wordListContainer->gameObject()->GetComponentsInChildren<WordListItem>(true))
        item->UpdateBackground();
}

}  // namespace lexigrid
