#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/GameScreenLayout.h"
#include "play/WordBankFit.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "puzzle/Board.h"

using namespace engine;
using namespace lexigrid;

namespace {

Rect CanvasRect(const RectTransform& rt) {
    const Vector2 a = rt.LocalToCanvas().TransformPoint(rt.rect().min());
    const Vector2 b = rt.LocalToCanvas().TransformPoint(rt.rect().max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;  // rounding of half units
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Words as wide as they come: wide letters, up to `letters` long, each a different word.
std::vector<std::u16string> Words(size_t count, size_t letters) {
    std::vector<std::u16string> words;
    for (size_t i = 0; i < count; ++i) {
        std::u16string w(letters - (i % 3 == 2 ? 4 : 0), u'W');
        w[0] = static_cast<char16_t>(u'A' + i);
        words.push_back(w);
    }
    return words;
}

}  // namespace

// Every shipped layout, every level size from 1 to 16 words of up to 12 letters, measured in the fonts the
// game draws with: each entry's box lies inside the word bank's panel, and no two entries overlap. Both a
// tall and a wide canvas are measured.
TEST(WordBank, EveryEntryOfOneToSixteenWordsLiesInsideThePanelInEveryLayout) {
    platform::HeadlessPlatform fonts;
    const auto& layouts = GameScreenLayout::Data()["layouts"];
    ASSERT_FALSE(layouts.empty());
    bool tall = false, wide = false;
    Canvas::ReportScreenSize({0, 0});  // no window to follow: each layout stays as built
    for (const auto& [name, layout] : layouts.items()) {
        HeadlessHost host;
        GameScreen screen;
        host.Boot("Bank", [&](Scene&) {
            Canvas* canvas = Canvas::Create("canvas");
            screen = GameScreenLayout::Build(canvas->GetComponent<RectTransform>(), GameScreenLayout::Data(), name);
        });
        host.Step(2);
        ASSERT_TRUE(screen.wordList);
        const Vector2 canvas = Canvas::referenceResolution();
        (canvas.x > canvas.y ? wide : tall) = true;
        screen.wordList->Initialize();
        for (size_t letters : {3u, 7u, 12u})
            for (size_t count = 1; count <= 16; ++count) {
                SCOPED_TRACE(name + ": " + std::to_string(count) + " words of " + std::to_string(letters));
                auto board = std::make_shared<Board>();
                board->usedWords = Words(count, std::max<size_t>(letters, 5));
                screen.wordList->Setup(board);
                Canvas::UpdateAllLayouts();
                const Rect panel = CanvasRect(*screen.wordList->wordListContainer->parentRect());
                std::vector<Rect> chips;
                for (const auto& [word, item] : screen.wordList->wordListItems) {
                    ASSERT_TRUE(item && item->gameObject()->activeInHierarchy());
                    chips.push_back(CanvasRect(*item->GetComponent<RectTransform>()));
                    EXPECT_TRUE(Inside(chips.back(), panel)) << chips.back().x << "," << chips.back().y << " "
                                                             << chips.back().width << "x" << chips.back().height;
                    EXPECT_GE(item->wordText->fontSize(), 12);  // still readable
                }
                ASSERT_EQ(chips.size(), count);
                for (size_t i = 0; i < chips.size(); ++i)
                    for (size_t j = i + 1; j < chips.size(); ++j) {
                        const Rect &a = chips[i], &b = chips[j];
                        EXPECT_FALSE(a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f &&
                                     a.y < b.y + b.height - 0.5f && b.y < a.y + a.height - 0.5f)
                            << "entries " << i << " and " << j << " overlap";
                    }
                const Rect whole{0, 0, canvas.x, canvas.y};
                EXPECT_TRUE(Inside(panel, whole));
            }
    }
    EXPECT_TRUE(tall && wide);
    Canvas::SetReferenceResolution(Canvas::kPortraitResolution);
}

// The scene's values are chosen as large as they fit: a short list keeps the template's size or more, a long
// one is made smaller, and what cannot fit at all is reported as such.
TEST(WordBank, TheFitChoosesTheLargestScaleThatFits) {
    WordBankFit fit;
    auto width = [](size_t, int32_t size) { return 5 * 0.7f * static_cast<float>(size); };
    const auto few = fit.Choose(3, 0, width, {952, 362});
    EXPECT_TRUE(few.fits);
    EXPECT_GE(few.scale, 1.0f);
    const auto many = fit.Choose(16, 0, width, {952, 362});
    EXPECT_TRUE(many.fits);
    EXPECT_LT(many.scale, few.scale);
    EXPECT_FALSE(fit.Choose(16, 0, width, {40, 20}).fits);
}
