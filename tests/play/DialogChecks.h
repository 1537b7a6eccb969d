#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/Dialog.h"

namespace {

using namespace engine;

// What a player would see wrong: text cut off by its box, a panel running off the screen.
void ExpectReadable(lexigrid::Dialog* dialog) {
    for (Text* t : dialog->gameObject()->GetComponentsInChildren<Text>()) {
        auto* rt = t->GetComponent<RectTransform>();
        Rect r = rt->rect();
        const TextLayoutResult& layout = t->LayoutIn(r);
        EXPECT_LE(layout.size.x, r.width + 1) << "'" << t->text() << "' is wider than its box";
        EXPECT_LE(layout.size.y, r.height + 1) << "'" << t->text() << "' is taller than its box";
    }
    GameObject* panel = nullptr;
    for (auto* rt : dialog->gameObject()->GetComponentsInChildren<RectTransform>())
        if (rt->gameObject()->name() == "page_panel") panel = rt->gameObject();
    ASSERT_TRUE(panel);
    auto* rt = panel->GetComponent<RectTransform>();
    Vector2 lo = rt->LocalToCanvas().TransformPoint(rt->rect().min());
    Vector2 hi = rt->LocalToCanvas().TransformPoint(rt->rect().max());
    EXPECT_GE(std::min(lo.x, hi.x), 0);
    EXPECT_GE(std::min(lo.y, hi.y), 0);
    EXPECT_LE(std::max(lo.x, hi.x), Canvas::referenceResolution().x);
    EXPECT_LE(std::max(lo.y, hi.y), Canvas::referenceResolution().y);
    EXPECT_GT(rt->rect().height, 200);
}

// Nothing the dialogs logged as a problem (the bare controller complains too).
inline void ExpectNoDialogProblems(const std::vector<std::string>& problems) {
    for (const std::string& p : problems)
        if (p.find("[Dialog") != std::string::npos) ADD_FAILURE() << p;
}

// Pictures for a person to look at: LEXIGRID_DIALOG_SHOTS=DIR writes one PNG per dialog.
void MaybeShoot(platform::HeadlessPlatform& platform, const std::string& name) {
    const char* dir = std::getenv("LEXIGRID_DIALOG_SHOTS");
    if (!dir) return;
    platform.RenderNow();
    platform.SaveScreenshot(std::filesystem::path(dir) / ("dialog_" + name + ".png"));
}

}  // namespace
