/*
 * Builds ads from ordinary UI objects on one shared canvas and runs them until they are closed or
 * destroyed. Show lays out the panel and returns it with its callbacks still empty; the button
 * listeners look them up at the moment of a tap, so the caller can fill them in afterwards. A
 * full-screen ad saves the time scale and sets it to 0, Update counts down to the point where
 * Close works, and either Close or OnDestroy puts the saved scale back. Banners skip all of that:
 * they have no countdown and no close button.
 */
#include "ads/AdPanel.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace StandardModule {
namespace {

using engine::RectTransform;

constexpr const char* kCanvasName = "ad_canvas";
constexpr int kSortingOrder = 1000;  // above the game and its dialogs

// The ads' canvas, made once and kept across scenes.
engine::Canvas* Host() {
    // The canvas is looked up by name on each call, so no pointer is kept here that could outlive
    // it.
    for (engine::Canvas* canvas : engine::Canvas::ActiveCanvases())
        if (canvas->gameObject()->name() == kCanvasName) return canvas;
    engine::Canvas* canvas = engine::Canvas::Create(kCanvasName);
    canvas->SetSortingOrder(kSortingOrder);
    engine::DontDestroyOnLoad(canvas->gameObject());
    return canvas;
}

engine::Text* Label(RectTransform* rt, const std::string& text, int size, engine::Color color) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetFont("DejaVuSans");
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetWrap(true);
    // The text must not catch touches, or it would block the button on the object behind it.
    label->SetRaycastTarget(false);
    return label;
}

// The corners are fractions of the parent: {0.3, 0.12} to {0.7, 0.2} covers the middle 40% of its
// width and 8% of its height. Setting the anchors again after Stretch makes these values the final
// ones.
RectTransform* Box(const std::string& name, RectTransform* parent, engine::Vector2 min, engine::Vector2 max) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors(min, max);
    rt->Stretch();
    rt->SetAnchors(min, max);
    return rt;
}

}  // namespace

// Also returns null while another full-screen ad is still open, so the result has to be checked
// before callbacks are set on it.
AdPanel* AdPanel::Show(Kind kind, const Content& content, const AdUnitSettings& settings, BannerAdPosition position) {
    if (!engine::SceneManager::GetActiveScene()) return nullptr;
    RectTransform* root = Host()->GetComponent<RectTransform>();
    const bool banner = kind == Kind::Banner;
    // One full-screen ad at a time: a second would hide the first and mix up who gives the game its time.
    if (!banner)
        for (AdPanel* shown : root->gameObject()->GetComponentsInChildren<AdPanel>())
            if (shown->kind != Kind::Banner && !shown->closed) return nullptr;
    RectTransform* panelRt = RectTransform::Create(banner ? "ad_banner" : "ad_fullscreen", root);
    if (banner) {
        // The same y serves as anchor and pivot, which keeps the strip inside the screen: at the
        // top y is 1, so the strip's upper edge meets the canvas's upper edge and it hangs down by
        // bannerHeight.
        const float y = position == BannerAdPosition::Top ? 1.0f : position == BannerAdPosition::Center ? 0.5f : 0.0f;
        panelRt->SetAnchors({0, y}, {1, y});
        panelRt->SetPivot({0.5f, y});
        panelRt->SetAnchoredPosition({0, 0});
        panelRt->SetSizeDelta({0, settings.bannerHeight});
    } else {
        panelRt->Stretch();
    }
    panelRt->gameObject()->AddComponent<engine::Image>()->SetColor(content.background);  // also takes the touches
    auto* panel = panelRt->gameObject()->AddComponent<AdPanel>();
    panel->kind = kind;

    // The ad itself: tapping it is a click.
    RectTransform* body =
        banner ? Box("ad_body", panelRt, {0, 0}, {1, 1}) : Box("ad_body", panelRt, {0.08f, 0.3f}, {0.92f, 0.75f});
    body->gameObject()->AddComponent<engine::Image>()->SetColor(banner ? content.background : content.accent);
    // The listeners hold a reference that is tested on use rather than a raw pointer, so a tap
    // arriving after the panel is gone does nothing.
    engine::ObjectRef<AdPanel> self(panel);
    body->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([self] {
        if (auto* p = self.get(); p && p->onClicked) p->onClicked();
    });
    if (banner) {
        Label(Box("ad_text", body, {0.03f, 0}, {0.97f, 1}), content.title + " - " + content.text, settings.textSize,
              content.foreground);
        return panel;
    }
    Label(Box("ad_title", body, {0.05f, 0.6f}, {0.95f, 0.95f}), content.title, settings.titleSize, content.foreground);
    Label(Box("ad_text", body, {0.05f, 0.05f}, {0.95f, 0.6f}), content.text, settings.textSize, content.foreground);
    Label(Box("ad_kind", panelRt, {0.1f, 0.8f}, {0.9f, 0.88f}),
          kind == Kind::Rewarded ? "Rewarded video - watch to the end for your reward" : "Advertisement",
          settings.textSize, content.foreground);

    RectTransform* close = Box("ad_close", panelRt, {0.3f, 0.12f}, {0.7f, 0.2f});
    close->gameObject()->AddComponent<engine::Image>()->SetColor(content.foreground);
    close->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([self] {
        if (auto* p = self.get()) p->Close();
    });
    panel->closeLabel = Label(Box("ad_close_text", close, {0, 0}, {1, 1}), "", settings.textSize, content.background);
    panel->remainingSeconds = kind == Kind::Rewarded ? settings.rewardedSeconds : settings.interstitialCloseSeconds;
    // Must be read before the scale is set to 0, otherwise closing the ad would leave the game
    // frozen.
    panel->timeScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    panel->ShowCountdown();
    return panel;
}

void AdPanel::ShowCountdown() {
    auto* label = closeLabel.get();
    if (!label) return;
    // Rounding up keeps the label from reading 0 while the button is still locked: 0.3 seconds
    // left shows "Close in 1".
    label->SetText(CanClose() ? "Close" : "Close in " + std::to_string(static_cast<int>(std::ceil(remainingSeconds))));
}

void AdPanel::Update() {
    if (kind == Kind::Banner || closed) return;
    if (remainingSeconds > 0) {
        // Unscaled time is needed because the panel itself has stopped scaled time; the scaled
        // delta would stay 0 and the countdown would never end.
        remainingSeconds -= engine::Time::unscaledDeltaTime();
        if (remainingSeconds <= 0 && kind == Kind::Rewarded && !completed) {
            completed = true;
            if (onCompleted) onCompleted();
        }
        ShowCountdown();
    }
}

void AdPanel::Close() {
    if (closed || !CanClose()) return;
    // The flag and the time scale are set before onClosed runs. A callback that opens the next ad
    // then passes the one-at-a-time check in Show and saves the game's real scale instead of 0,
    // and a nested Close returns at once.
    closed = true;
    if (kind != Kind::Banner) engine::Time::SetTimeScale(timeScaleBefore);
    if (onClosed) onClosed();
    engine::Destroy(gameObject());
}

void AdPanel::SetVisible(bool visible) { gameObject()->SetActive(visible); }

// After a normal Close the flag is set and the scale is left alone; restoring it twice could undo
// the pause of an ad opened from onClosed.
void AdPanel::OnDestroy() {
    // Taken away without its close button (a scene change, the end of the run): game time goes on.
    if (!closed && kind != Kind::Banner) engine::Time::SetTimeScale(timeScaleBefore);
}

}  // namespace StandardModule
