/*
 * Builds a modal panel on a canvas of its own and tracks the open ones in a static list. A click,
 * a scripted answer and a direct call all end in Press, which accepts one answer, destroys the
 * panel and then runs the chosen action. The list and the scripted answer have no lock, so panels
 * must be shown, pressed and queried from one thread.
 */
#include "services/PromptPanel.h"

#include <vector>

#include "engine/base/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace services {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

constexpr int kSortingOrder = 30000;  // above every game canvas
constexpr float kWidth = 900, kHeight = 620, kButtonHeight = 120;

std::optional<size_t>& ScriptedAnswer() {
    static std::optional<size_t> answer;
    return answer;
}

// In order of opening, newest last. Press does not remove entries; Current drops them later.
std::vector<engine::ObjectRef<PromptPanel>>& Open() {
    static std::vector<engine::ObjectRef<PromptPanel>> open;
    return open;
}

RectTransform* Node(const char* name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                    Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

engine::Text* Label(RectTransform* rt, const std::string& text, int size, bool bold) {
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFont(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    label->SetColor(Color::FromHex("#2b2d42"));
    label->SetWrap(true);
    // Keeps the text from standing between a press and the button beneath it.
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

PromptPanel* PromptPanel::Show(std::string title, std::string message, std::vector<Choice> choices) {
    engine::Canvas* canvas = engine::Canvas::Create("PromptPanel");
    canvas->SetSortingOrder(kSortingOrder);
    auto* panel = canvas->gameObject()->AddComponent<PromptPanel>();
    panel->title_ = std::move(title);
    panel->message_ = std::move(message);
    panel->choices_ = std::move(choices);

    RectTransform* root = canvas->GetComponent<RectTransform>();
    // The dimmed screen takes every touch, so nothing behind the panel can be used.
    RectTransform* shade = Node("Shade", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->gameObject()->AddComponent<engine::Image>()->SetColor(Color{0, 0, 0, 0.55f});
    RectTransform* box = Node("Box", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight});
    auto* background = box->gameObject()->AddComponent<engine::Image>();
    background->SetSprite(engine::Sprite::RoundedRect({kWidth, kHeight}, 36));
    background->SetColor(Color::FromHex("#f8f9fb"));
    Label(Node("Title", box, {0.5f, 1}, {0.5f, 1}, {0, -80}, {kWidth - 80, 90}), panel->title_, 52, true);
    Label(Node("Message", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {kWidth - 100, 260}), panel->message_, 38, false);

    const size_t count = panel->choices_.size();
    // Buttons share the box width less 30 at each side and 30 between neighbours: two get (900 -
    // 60 - 30) / 2 = 405 each, one gets 840. With no choices the division is skipped.
    const float gap = 30, width = count ? (kWidth - 60 - gap * static_cast<float>(count - 1)) / count : 0;
    engine::ObjectRef<PromptPanel> self(panel);
    for (size_t i = 0; i < count; ++i) {
        // Centre of button i, measured from the middle of the box: for two buttons -450 + 30 +
        // 202.5 = -217.5, then +217.5.
        const float x = -kWidth / 2 + 30 + width / 2 + static_cast<float>(i) * (width + gap);
        RectTransform* rt =
            Node("Button", box, {0.5f, 0}, {0.5f, 0}, {x, 40 + kButtonHeight / 2}, {width, kButtonHeight});
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        image->SetSprite(engine::Sprite::RoundedRect({width, kButtonHeight}, 28));
        // The last choice gets the accent colour, so callers put the main answer last.
        image->SetColor(Color::FromHex(i + 1 == count ? "#3a86ff" : "#d9dde6"));
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        // Captures a reference and an index instead of the raw pointer, so a click does nothing
        // when the panel can no longer be reached.
        button->onClick.AddListener([self, i] {
            if (PromptPanel* p = self.get()) p->Press(i);
        });
        Label(Node("Label", rt, {0, 0}, {1, 1}, {0, 0}, {0, 0}), panel->choices_[i].label, 40, true);
    }
    Open().push_back(self);
    return panel;
}

PromptPanel* PromptPanel::Current() {
    auto& open = Open();
    while (!open.empty()) {
        // An answered panel is skipped even if its object still exists. With A and B open and B
        // answered, B is popped and A returned.
        if (PromptPanel* panel = open.back().get(); panel && !panel->answered_) return panel;
        open.pop_back();
    }
    return nullptr;
}

std::vector<std::string> PromptPanel::labels() const {
    std::vector<std::string> labels;
    for (const auto& choice : choices_) labels.push_back(choice.label);
    return labels;
}

void PromptPanel::SetScriptedAnswer(std::optional<size_t> choice) { ScriptedAnswer() = choice; }

void PromptPanel::Update() {
    // The scripted answer stays set for later panels. Press ignores an index this panel lacks,
    // which leaves it open.
    if (const auto answer = ScriptedAnswer()) Press(*answer);
}

void PromptPanel::Press(size_t index) {
    if (answered_ || index >= choices_.size()) return;
    // Set before the action runs, so a second press is refused and Current() called from the
    // action does not return this panel.
    answered_ = true;
    // Copied out because choices_ belongs to the panel being destroyed; after Destroy only the
    // local copy is used.
    auto action = choices_[index].action;
    engine::Destroy(gameObject());
    if (action) action();
}

}  // namespace services
