// Frames drawn incrementally (only what changed since the last frame) against the same frames drawn
// in full: every kind of change a component can make must leave the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// Anchors the box to its parent's lower-left corner, so the given point is the box centre measured
// from there. The central pivot makes it turn and scale about its middle.
RectTransform* Box(const char* name, RectTransform* parent, Vector2 at, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
}

TEST(IncrementalRender, ChangingSceneMatchesFullFramesPixelForPixel) {
    platform::HeadlessPlatform platform({270, 480});
    HeadlessHost host;
    host.SetPlatform(&platform);
    RectTransform* root = nullptr;
    std::vector<Image*> bars;
    Text* label = nullptr;
    Text* cardLabel = nullptr;
    Image* pin = nullptr;
    CanvasGroup* group = nullptr;
    host.Boot("Changes", [&](Scene&) {
        root = Canvas::Create("canvas")->GetComponent<RectTransform>();
        for (int i = 0; i < 6; ++i) {
            Image* bar =
                Box("bar", root, {150.0f + 120 * i, 300.0f + 200 * i}, {300, 90})->gameObject()->AddComponent<Image>();
            bar->SetSprite(Sprite::RoundedBar({300, 90}));
            bar->SetType(ImageType::Sliced);
            bar->SetColor(Color(0.2f * i, 0.5f, 1 - 0.1f * i, 0.6f));
            bars.push_back(bar);
        }
        RectTransform* panel = Box("panel", root, {540, 1500}, {700, 300});
        group = panel->gameObject()->AddComponent<CanvasGroup>();
        panel->gameObject()->AddComponent<Image>()->SetColor(Color(0.9f, 0.8f, 0.1f));
        label = Box("label", panel, {350, 150}, {600, 200})->gameObject()->AddComponent<Text>();
        label->SetFontSize(80);
        label->SetColor(Color(0.1f, 0.1f, 0.1f));
        label->SetText("LEXIGRID");
        // A pin under the corner of the card below, where the card blends with what lies under it.
        pin = Box("pin", root, {256, 520}, {16, 16})->gameObject()->AddComponent<Image>();
        pin->SetColor(Color(0.9f, 0.1f, 0.1f));
        // An opaque rounded card: changes inside its solid middle are drawn from it up, without what
        // lies under it.
        RectTransform* card = Box("card", root, {540, 700}, {600, 400});
        Image* face = card->gameObject()->AddComponent<Image>();
        face->SetSprite(Sprite::RoundedRect({600, 400}, 60));
        face->SetType(ImageType::Sliced);
        face->SetColor(Color(0.95f, 0.95f, 1.0f));
        cardLabel = Box("cardLabel", card, {300, 200}, {300, 120})->gameObject()->AddComponent<Text>();
        cardLabel->SetFontSize(60);
        cardLabel->SetColor(Color(0.1f, 0.2f, 0.5f));
        cardLabel->SetText("CARD");
    });
    platform::SoftwareRenderer full(platform.fonts());
    full.SetIncremental(false);
    GameObject* added = nullptr;

    for (int frame = 0; frame < 40; ++frame) {
        // One or two kinds of change per frame, all kinds over the run.
        Image* bar = bars[static_cast<size_t>(frame) % bars.size()];
        RectTransform* rt = bar->rectTransform();
        switch (frame % 8) {
            case 0:
                rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{37, -23});  // moved
                break;
            case 1:
                rt->SetRotation(rt->rotation() + 17);  // turned
                break;
            case 2:
                bar->SetColor(Color(1, 0.3f, 0.2f, 0.3f + 0.02f * frame));  // recoloured
                pin->SetColor(Color(0.1f * (frame % 10), 0.8f, 0.2f));
                break;
            case 3:
                label->SetText("WORD " + std::to_string(frame));  // new text
                cardLabel->SetText(std::to_string(frame));
                break;
            case 4:
                bar->gameObject()->SetActive(!bar->gameObject()->activeSelf());  // shown or hidden
                break;
            case 5:
                if (added) {
                    Destroy(added);  // removed
                    added = nullptr;
                } else {
                    added = Box("added", root, {200.0f + 10 * frame, 900}, {400, 400})->gameObject();
                    added->AddComponent<Image>()->SetSprite(Sprite::Circle(400));
                }
                break;
            case 6:
                bar->gameObject()->SetSiblingIndex(0);  // drawn below the others now
                group->SetAlpha(group->alpha() > 0.5f ? 0.4f : 1.0f);
                break;
            case 7:
                rt->SetLocalScale({1.3f, 0.8f, 1});  // resized
                break;
        }
        host.Step();
        const std::vector<uint32_t> incremental = platform.renderer().pixels();
        full.RenderFrame(270, 480, Canvas::referenceResolution(), Canvas::backgroundColor(), Color{0, 0, 0, 1},
                         [](IRenderer& out) { Canvas::RenderAll(out); });
        ASSERT_EQ(incremental.size(), full.pixels().size());
        size_t differing = 0;
        for (size_t i = 0; i < incremental.size(); ++i) differing += incremental[i] != full.pixels()[i];
        ASSERT_EQ(differing, 0u) << "frame " << frame;
        if (frame > 0) {
            EXPECT_LT(platform.renderer().repaintedPixels(), 270 * 480 / 2) << "frame " << frame;
        }
    }
    // Nothing changed: nothing repainted.
    host.Step();
    EXPECT_EQ(platform.renderer().repaintedPixels(), 0);
    host.SetPlatform(nullptr);
}

// Counts the pixels two buffers disagree on.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// A long bar turning over a grid of letters at full size, as while a word is dragged: only a band along
// the bar is repainted, not the square it spans, and the pixels are those of a full frame.
TEST(IncrementalRender, TurningLongBarRepaintsBandsAlongItPixelForPixel) {
    platform::HeadlessPlatform platform({1080, 1920});
    HeadlessHost host;
    host.SetPlatform(&platform);
    RectTransform* bar = nullptr;
    host.Boot("Bar", [&](Scene&) {
        RectTransform* root = Canvas::Create("canvas")->GetComponent<RectTransform>();
        // A rounded board: boxes reaching past its solid middle are repainted in parts.
        Image* board = Box("board", root, {540, 940}, {940, 940})->gameObject()->AddComponent<Image>();
        board->SetSprite(Sprite::RoundedRect({940, 940}, 120));
        board->SetType(ImageType::Sliced);
        board->SetColor(Color(1, 1, 0.9f));
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 7; ++column) {
                Text* letter = Box("letter", root, {130.0f + 135 * column, 540.0f + 135 * row}, {120, 120})
                                   ->gameObject()
                                   ->AddComponent<Text>();
                letter->SetFontSize(70);
                letter->SetColor(Color(0.1f, 0.1f, 0.2f));
                letter->SetText(std::string(1, static_cast<char>('A' + (row * 7 + column) % 26)));
            }
        }
        bar = Box("bar", root, {540, 940}, {900, 100});
        Image* image = bar->gameObject()->AddComponent<Image>();
        image->SetSprite(Sprite::RoundedBar({900, 100}));
        image->SetType(ImageType::Sliced);
        image->SetColor(Color(0.3f, 0.6f, 1, 0.5f));
    });
    platform::SoftwareRenderer full(platform.fonts());
    full.SetIncremental(false);
    const float turns[] = {45, 0, -45, 90, 30, 120, 0, 45, 44.5f, -80};
    int frame = 0;
    for (float turn : turns) {
        bar->SetRotation(turn);
        bar->SetAnchoredPosition({540.0f + 7 * frame, 940.0f - 11 * frame});
        host.Step();
        full.RenderFrame(1080, 1920, Canvas::referenceResolution(), Canvas::backgroundColor(), Color{0, 0, 0, 1},
                         [](IRenderer& out) { Canvas::RenderAll(out); });
        ASSERT_EQ(Differing(platform.renderer().pixels(), full.pixels()), 0u) << "turned " << turn;
        // From one diagonal to the other: the bar's squares would be 700 x 700 pixels each.
        if (frame == 2) EXPECT_LT(platform.renderer().repaintedPixels(), 700 * 700 / 2);
        ++frame;
    }
    host.SetPlatform(nullptr);
}

}  // namespace
