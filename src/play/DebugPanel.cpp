/*
 * Builds a three-row debug panel in code on a canvas of its own and keeps its labels in step with
 * the game. Build creates the objects and wires each button to a method of the component; the
 * level and clock buttons change levelToJump, the stored level or the clock shift, and those
 * methods then call Refresh to rewrite the labels. The frame line is also rewritten by a routine
 * started in Start. The component sits on the canvas root, so it goes on listening for F12 while
 * the panel below it is switched off.
 */
#include "play/DebugPanel.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Button.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/FrameRateController.h"
#include "framework/TrustedClock.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"

namespace lexigrid {

bool DebugPanel::enabled = false;

namespace {

using engine::Color;
using engine::RectTransform;

// Three rows of 90 plus 30 make the panel 300 high; rows start at 15, which leaves 15 free below
// the last one.
constexpr float kRowHeight = 90, kTop = 130;

// Places a box by its top left corner, with y counted downwards from the parent's top. The
// engine's y points up, hence the minus: y = 105 becomes an anchored position of -105.
RectTransform* Area(const std::string& name, RectTransform* parent, float x, float y, float w, float h) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({x, -y});
    rt->SetSizeDelta({w, h});
    return rt;
}

engine::Text* Label(RectTransform* rt, const std::string& text) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(34);
    t->SetColor(Color::White());
    t->SetAlignment(engine::TextAnchor::MiddleLeft);
    // A label takes no presses, so a press on a button's text reaches the image behind it.
    t->SetRaycastTarget(false);
    return t;
}

void AddButton(RectTransform* row, const std::string& text, float x, float w, std::function<void()> press) {
    // Leaves 5 units free above and below the button within its row.
    RectTransform* rt = Area("button " + text, row, x, 5, w, kRowHeight - 10);
    auto* back = rt->gameObject()->AddComponent<engine::Image>();
    back->SetColor(Color::FromBytes(70, 90, 140));
    back->SetSprite(engine::Sprite::RoundedRect({100, 64}, 16));
    // Sliced, so the rounded corners keep their shape whatever width the text gives the button.
    back->SetType(engine::ImageType::Sliced);
    back->SetRaycastTarget(true);
    RectTransform* label = RectTransform::Create("label", rt);
    label->Stretch();
    Label(label, text)->SetAlignment(engine::TextAnchor::MiddleCenter);
    rt->gameObject()->AddComponent<engine::Button>()->onClick.AddListener(std::move(press));
}

// Lays buttons out from left to right, each as wide as its text needs: "-10" has 3 characters, so
// it is 40 + 66 = 106 wide, and from x = 270 the next one starts at 270 + 106 + 14 = 390. The
// level row ends at 976 this way, within its 1000; longer texts or more buttons need that sum
// checked again.
void AddButtons(RectTransform* row, float x, const std::vector<std::pair<std::string, std::function<void()>>>& all) {
    for (const auto& [text, press] : all) {
        const float w = 40.0f + 22.0f * static_cast<float>(text.size());
        AddButton(row, text, x, w, press);
        x += w + 14;
    }
}

}  // namespace

DebugPanel* DebugPanel::Build() {
    if (!enabled) return nullptr;
    engine::Canvas* canvas = engine::Canvas::Create("debug_canvas");
    canvas->SetSortingOrder(50);
    RectTransform* root = canvas->GetComponent<RectTransform>();
    // Must stay on the root and not on the panel: Update and the routine have to run while the
    // panel is inactive, or F12 could not bring it back.
    auto* debug = root->gameObject()->AddComponent<DebugPanel>();

    RectTransform* panel = Area("debug_panel", root, 20, kTop, 1040, 3 * kRowHeight + 30);
    auto* back = panel->gameObject()->AddComponent<engine::Image>();
    back->SetColor(Color::FromBytes(20, 24, 36).WithAlpha(0.9f));
    back->SetRaycastTarget(true);  // the game below takes no presses meant for the panel
    debug->panel = panel->gameObject();
    debug->frameLabel = Label(Area("frame", panel, 20, 15, 1000, kRowHeight), "");

    RectTransform* level = Area("level", panel, 20, 15 + kRowHeight, 1000, kRowHeight);
    debug->levelLabel = Label(Area("label", level, 0, 0, 260, kRowHeight), "");
    // The buttons hold a plain pointer to the component. They are children of its object, so they
    // do not outlive it.
    AddButtons(level, 270,
               {{"-10", [debug] { debug->StepLevel(-10); }},
                {"-1", [debug] { debug->StepLevel(-1); }},
                {"+1", [debug] { debug->StepLevel(1); }},
                {"+10", [debug] { debug->StepLevel(10); }},
                {"Play", [debug] { debug->JumpToLevel(); }},
                {"Keep", [debug] { debug->KeepLevel(); }}});

    RectTransform* clock = Area("clock", panel, 20, 15 + 2 * kRowHeight, 1000, kRowHeight);
    debug->clockLabel = Label(Area("label", clock, 0, 0, 300, kRowHeight), "");
    AddButtons(clock, 310,
               {{"-1 d", [debug] { debug->ShiftClock(-86400); }},
                {"-1 h", [debug] { debug->ShiftClock(-3600); }},
                {"+1 h", [debug] { debug->ShiftClock(3600); }},
                {"+1 d", [debug] { debug->ShiftClock(86400); }}});
    panel->gameObject()->SetActive(false);
    return debug;
}

void DebugPanel::Start() {
    // Begins at the player's own level, raised to 1 if the stored value is lower.
    levelToJump = std::max(1, Prefs::unlockedLevel());
    Refresh();
    StartRoutine(RefreshFrameText());
}

void DebugPanel::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F12)) Toggle();
}

void DebugPanel::Toggle() {
    if (engine::GameObject* p = panel.get()) p->SetActive(!p->activeSelf());
    // The labels may be out of date after a hidden spell, as the routine skips them then.
    Refresh();
}

bool DebugPanel::isShown() const { return panel && panel->activeSelf(); }

void DebugPanel::StepLevel(int by) {
    // Keeps the level within 1 to 100000: from 5, a step of -10 gives 1.
    levelToJump = std::clamp(levelToJump + by, 1, 100000);
    Refresh();
}

void DebugPanel::JumpToLevel() {
    LexigridController* c = LexigridController::Current();
    // A board still being generated is left to finish; the press does nothing then, or when there
    // is no controller.
    if (!c || c->level.ActiveBoardState == BoardState::Generating) return;
    // The mode of the current game carries over: a timed game starts the new level timed, any
    // other starts it as Normal.
    c->StartNewLevel(levelToJump, c->IsTimedMode() ? GameType::Timed : GameType::Normal, c->IsTimedMode());
}

void DebugPanel::KeepLevel() {
    Prefs::SetUnlockedLevel(levelToJump);
    Refresh();
}

void DebugPanel::ShiftClock(int64_t seconds) {
    using StandardModule::TrustedClock;
    // Shifts add up over presses, and a negative sum sets the clock back.
    TrustedClock::SetDebugShiftSeconds(TrustedClock::debugShiftSeconds() + seconds);
    Refresh();
}

std::string DebugPanel::FrameText() {
    const auto* governor = StandardModule::FrameRateController::Instance();
    // The newest frame time, in seconds; without a governor the text shows 0.0 ms.
    const float frame = governor ? governor->last60frameTimes.back() : 0;
    char text[64];
    std::snprintf(text, sizeof text, "Frame %.1f ms, %.1f fps", frame * 1000.0,
                  StandardModule::FrameRateController::CurrentFrameRate());
    return text;
}

// Splits off the sign first so that days and hours are worked out on a positive number. A shift of
// 82800 reads "Clock +0 d 23 h", and -3600 reads "Clock -0 d 1 h". Whole days leave the hours out.
std::string DebugPanel::ClockText() {
    const int64_t shift = StandardModule::TrustedClock::debugShiftSeconds();
    const int64_t size = shift < 0 ? -shift : shift;
    std::string text = std::string("Clock ") + (shift < 0 ? "-" : "+") + std::to_string(size / 86400) + " d";
    if (size % 86400) text += " " + std::to_string(size % 86400 / 3600) + " h";
    return text;
}

void DebugPanel::Refresh() {
    if (auto* t = levelLabel.get())
        t->SetText("Level " + std::to_string(levelToJump) + " (at " + std::to_string(Prefs::unlockedLevel()) + ")");
    if (auto* t = clockLabel.get()) t->SetText(ClockText());
    if (auto* t = frameLabel.get()) t->SetText(FrameText());
}

// Twice a second while shown: often enough to read, and an idle game stays nearly idle.
engine::Routine DebugPanel::RefreshFrameText() {
    for (;;) {
        // Waits in real time, so the figures keep changing while game time is stopped.
        co_await engine::WaitForSecondsRealtime{0.5};
        if (isShown())
            if (auto* t = frameLabel.get()) t->SetText(FrameText());
    }
}

}  // namespace lexigrid
