#include "play/DialogLayout.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/MoskButton.h"
#include "foundation/MoskToggle.h"

namespace lexigrid {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using nlohmann::json;

// ---- parts ----

GameObject* DialogParts::Object(const std::string& name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second.get();
}

engine::Text* DialogParts::TextOf(const std::string& name) const {
    GameObject* o = Object(name);
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

StandardModule::MoskToggle* DialogParts::ToggleOf(const std::string& name) const {
    GameObject* o = Object(name);
    return o ? o->GetComponent<StandardModule::MoskToggle>() : nullptr;
}

engine::Animator* DialogParts::AnimatorOf(const std::string& name) const {
    GameObject* o = Object(name);
    return o ? o->GetComponent<engine::Animator>() : nullptr;
}

void DialogParts::OnClick(const std::string& action, std::function<void()> handler) {
    auto [first, last] = buttons_.equal_range(action);
    for (auto it = first; it != last; ++it)
        if (StandardModule::MoskButton* b = it->second.get()) b->onClick.AddListener(handler);
    if (bound_.count(action)) bound_[action] = true;
}

std::vector<std::string> DialogParts::UnboundActions() const {
    std::vector<std::string> unbound;
    for (const auto& [action, bound] : bound_)
        if (!bound) unbound.push_back(action);
    return unbound;
}

void DialogParts::AddObject(const std::string& name, GameObject* object) {
    if (!name.empty()) objects_[name] = object;
}

void DialogParts::AddButton(const std::string& action, StandardModule::MoskButton* button) {
    buttons_.emplace(action, button);
    bound_.emplace(action, false);
}

// ---- theme ----

void DialogTheme::Add(engine::Graphic* graphic, std::string role) { entries_.emplace_back(graphic, std::move(role)); }

void DialogTheme::Apply(bool dark) {
    dark_ = dark;
    for (auto& [graphic, role] : entries_)
        if (engine::Graphic* g = graphic.get()) g->SetColor(Colour(role, dark));
}

engine::Color DialogTheme::Colour(const std::string& role, bool dark) {
    const json& palettes = DialogLayout::Data().value("palettes", json::object());
    const char* name = dark ? "dark" : "light";
    if (palettes.is_object() && palettes.contains(name) && palettes[name].is_object()) {
        const json& p = palettes[name];
        if (p.contains(role) && p[role].is_string())
            return engine::Color::FromHex(p[role].get<std::string>(),
                                          dark ? engine::Color::White() : engine::Color::Black());
    }
    // Without data the dialog stays readable: dark text on white, or the reverse.
    if (role == "panel" || role == "knob" || role == "primaryText")
        return dark ? engine::Color::Black() : engine::Color::White();
    if (role == "scrim") return engine::Color::Black().WithAlpha(0.6f);
    return dark ? engine::Color::White() : engine::Color::Black();
}

// ---- column layout ----

float DialogColumnLayout::ContentHeight() const {
    auto children = rectChildren();
    float height = static_cast<float>(padding_.vertical());
    for (RectTransform* c : children) height += engine::LayoutUtility::GetPreferredHeight(c);
    if (!children.empty()) height += spacing * static_cast<float>(children.size() - 1);
    return height;
}

void DialogColumnLayout::CalculateLayoutInputHorizontal() {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    SetLayoutInputForAxis(width, width, -1, 0);
}

void DialogColumnLayout::CalculateLayoutInputVertical() {
    float height = ContentHeight();
    SetLayoutInputForAxis(height, height, -1, 1);
}

void DialogColumnLayout::SetLayoutHorizontal() {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width - static_cast<float>(padding_.horizontal()) : 0;
    for (RectTransform* c : rectChildren())
        SetChildAlongAxis(c, 0, static_cast<float>(padding_.left), std::max(0.0f, width));
}

void DialogColumnLayout::SetLayoutVertical() {
    RectTransform* rt = rectTransform();
    if (fitHeight && rt) rt->SetSizeDelta({rt->sizeDelta().x, ContentHeight()});
    float y = static_cast<float>(padding_.top);
    for (RectTransform* c : rectChildren()) {
        float h = engine::LayoutUtility::GetPreferredHeight(c);
        SetChildAlongAxis(c, 1, y, h);
        y += h + spacing;
    }
}

// ---- building ----

namespace {

struct Metrics {
    float width = 900, padding = 56, spacing = 26, cornerRadius = 44, buttonHeight = 116, buttonSpacing = 24,
          toggleRowHeight = 104, switchWidth = 132, switchHeight = 72, lineSpacing = 1.3f;
};

struct FontStyle {
    std::string font = engine::Text::kDefaultFont;
    int size = 40;
};

float Number(const json& o, const char* key, float fallback) {
    if (!o.is_object() || !o.contains(key) || !o[key].is_number()) return fallback;
    float v = o[key].get<float>();
    return std::isfinite(v) && v >= 0 ? v : fallback;
}

std::string String(const json& o, const char* key, const std::string& fallback = "") {
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : fallback;
}

class Builder {
public:
    Builder(bool dark, DialogParts& parts, DialogTheme* theme) : dark_(dark), parts_(parts), theme_(theme) {
        const json& l = DialogLayout::Data().value("layout", json::object());
        m_.width = Number(l, "width", m_.width);
        m_.padding = Number(l, "padding", m_.padding);
        m_.spacing = Number(l, "spacing", m_.spacing);
        m_.cornerRadius = Number(l, "cornerRadius", m_.cornerRadius);
        m_.buttonHeight = Number(l, "buttonHeight", m_.buttonHeight);
        m_.buttonSpacing = Number(l, "buttonSpacing", m_.buttonSpacing);
        m_.toggleRowHeight = Number(l, "toggleRowHeight", m_.toggleRowHeight);
        m_.switchWidth = Number(l, "switchWidth", m_.switchWidth);
        m_.switchHeight = Number(l, "switchHeight", m_.switchHeight);
        m_.lineSpacing = Number(l, "lineSpacing", m_.lineSpacing);
    }

    // A scrim over the screen with a panel of rows in its centre.
    RectTransform* Page(const std::string& name, RectTransform* parent, const json& items) {
        RectTransform* page = RectTransform::Create(name, parent);
        page->Stretch();
        parts_.AddObject(name, page->gameObject());
        Paint(page, "scrim");  // also keeps pointers off the board below
        RectTransform* panel = RectTransform::Create(name + "_panel", page);
        panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        panel->SetPivot({0.5f, 0.5f});
        panel->SetSizeDelta({m_.width, 600});
        Paint(panel, "panel", engine::Sprite::RoundedRect({200, 200}, m_.cornerRadius), engine::ImageType::Sliced);
        auto* column = panel->gameObject()->AddComponent<DialogColumnLayout>();
        int pad = static_cast<int>(m_.padding);
        column->SetPadding({pad, pad, pad, pad});
        column->spacing = m_.spacing;
        column->fitHeight = true;
        Items(panel, items, parent);
        return page;
    }

private:
    void Items(RectTransform* parent, const json& items, RectTransform* pageParent) {
        if (!items.is_array()) return;
        for (const json& item : items) {
            std::string kind = String(item, "kind");
            if (kind == "title") Title(parent, item);
            else if (kind == "text") Label(parent, item);
            else if (kind == "button") Button(Height(parent, m_.buttonHeight), item);
            else if (kind == "buttons") Buttons(parent, item);
            else if (kind == "toggle") Toggle(parent, item);
            else if (kind == "group") Group(parent, item, pageParent);
            else if (kind == "panel") Panel(item, pageParent);
            else engine::Debug::LogWarning("[DialogLayout] Skipping an item of unknown kind '" + kind + "'");
        }
    }

    FontStyle Style(const std::string& name) const {
        FontStyle s;
        const json& fonts = DialogLayout::Data().value("fonts", json::object());
        if (fonts.is_object() && fonts.contains(name)) {
            s.font = String(fonts[name], "font", s.font);
            s.size = std::clamp(static_cast<int>(Number(fonts[name], "size", 40)), 8, 200);
        }
        return s;
    }

    // A row of the column with a fixed height.
    RectTransform* Height(RectTransform* parent, float height, const std::string& name = "row") {
        RectTransform* rt = RectTransform::Create(name, parent);
        rt->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(height);
        return rt;
    }

    engine::Image* Paint(RectTransform* rt, const std::string& role,
                         std::shared_ptr<const engine::Sprite> sprite = nullptr,
                         engine::ImageType type = engine::ImageType::Simple) {
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        image->SetSprite(std::move(sprite));
        image->SetType(type);
        theme_->Add(image, role);
        image->SetColor(DialogTheme::Colour(role, dark_));
        return image;
    }

    engine::Text* Write(RectTransform* rt, const std::string& text, const FontStyle& style, const std::string& role,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
        auto* t = rt->gameObject()->AddComponent<engine::Text>();
        t->SetText(text);
        t->SetFont(style.font);
        t->SetFontSize(style.size);
        t->SetAlignment(alignment);
        t->SetRaycastTarget(false);
        theme_->Add(t, role);
        t->SetColor(DialogTheme::Colour(role, dark_));
        return t;
    }

    void Title(RectTransform* parent, const json& item) {
        FontStyle style = Style("title");
        std::string name = String(item, "name", "title_text");
        RectTransform* row = Height(parent, std::ceil(style.size * m_.lineSpacing) + 10, name + "_row");
        // The text sits in its own node so its pop-in scale grows from the row's centre.
        RectTransform* text = RectTransform::Create(name, row);
        text->Stretch();
        Write(text, String(item, "text"), style, "title");
        parts_.AddObject(name, text->gameObject());
        if (name == "titleAnim") {
            auto* animator = text->gameObject()->AddComponent<engine::Animator>();
            animator->SetController(engine::AnimatorController::Load("title"));
            animator->useUnscaledTime = true;
        }
    }

    void Label(RectTransform* parent, const json& item) {
        FontStyle style = Style(String(item, "style", "body"));
        bool wrap = item.contains("wrap") && item["wrap"].is_boolean() && item["wrap"].get<bool>();
        std::string name = String(item, "name", "text");
        RectTransform* row = RectTransform::Create(name, parent);
        engine::Text* t = Write(row, String(item, "text"), style, String(item, "color", "text"));
        t->SetWrap(wrap);
        // As tall as its lines need (a text set later grows the panel), never below one line.
        row->gameObject()->AddComponent<engine::LayoutElement>()->SetMinHeight(std::ceil(style.size * m_.lineSpacing));
        parts_.AddObject(name, row->gameObject());
    }

    // Makes `rt` a button of the item's style, label and action.
    void Button(RectTransform* rt, const json& item) {
        bool primary = String(item, "style", "primary") != "secondary";
        std::string action = String(item, "action");
        rt->gameObject()->SetName("button_" + action);
        Paint(rt, primary ? "primary" : "secondary", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced);
        auto* button = rt->gameObject()->AddComponent<StandardModule::MoskButton>();
        button->playAudioOnClick = false;  // the dialogs' handlers play their own sounds
        RectTransform* label = RectTransform::Create("label", rt);
        label->Stretch({16, 0}, {-16, 0});
        Write(label, String(item, "text"), Style("button"), primary ? "primaryText" : "secondaryText");
        if (!action.empty()) parts_.AddButton(action, button);
        parts_.AddObject(String(item, "name"), rt->gameObject());
    }

    void Buttons(RectTransform* parent, const json& item) {
        const json& items = item.value("items", json::array());
        RectTransform* row = Height(parent, m_.buttonHeight, "buttons");
        size_t n = items.is_array() ? items.size() : 0;
        if (n == 0) return;
        // Equal shares of the row, a gap between neighbours.
        float gap = m_.buttonSpacing * 0.5f;
        for (size_t i = 0; i < n; ++i) {
            RectTransform* b = RectTransform::Create("button", row);
            b->SetAnchors({static_cast<float>(i) / n, 0}, {static_cast<float>(i + 1) / n, 1});
            b->SetPivot({0.5f, 0.5f});
            // Outer edges stay flush with the column; inner edges leave half a gap each.
            float left = i == 0 ? 0 : gap, right = i + 1 == n ? 0 : gap;
            b->SetSizeDelta({-(left + right), 0});
            b->SetAnchoredPosition({(left - right) * 0.5f, 0});
            Button(b, items[i]);
        }
    }

    void Toggle(RectTransform* parent, const json& item) {
        std::string name = String(item, "name", "toggle");
        RectTransform* row = Height(parent, m_.toggleRowHeight, String(item, "row", name + "_row"));
        parts_.AddObject(String(item, "row"), row->gameObject());
        // The whole row takes the tap: a transparent hit area with the toggle on it.
        auto* hit = row->gameObject()->AddComponent<engine::Image>();
        hit->SetColor(engine::Color::Clear());
        auto* toggle = row->gameObject()->AddComponent<StandardModule::MoskToggle>();
        toggle->playAudioOnClick = true;
        parts_.AddObject(name, row->gameObject());

        RectTransform* label = RectTransform::Create("label", row);
        label->Stretch({0, 0}, {-(m_.switchWidth + 20), 0});
        Write(label, String(item, "text"), Style("label"), "text", engine::TextAnchor::MiddleLeft);

        // A switch: a grey track with the knob at the left, and over it the marker (green, knob right)
        // that the dialog shows while the setting is on.
        RectTransform* track = RectTransform::Create("switch", row);
        track->SetAnchors({1, 0.5f}, {1, 0.5f});
        track->SetPivot({1, 0.5f});
        track->SetSizeDelta({m_.switchWidth, m_.switchHeight});
        Paint(track, "track", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced)
            ->SetRaycastTarget(false);
        Knob(track, 0);
        RectTransform* marker = RectTransform::Create(String(item, "marker", name + "_on"), track);
        marker->Stretch();
        Paint(marker, "trackOn", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced)
            ->SetRaycastTarget(false);
        Knob(marker, 1);
        marker->gameObject()->SetActive(false);
        parts_.AddObject(String(item, "marker"), marker->gameObject());
    }

    void Knob(RectTransform* track, float side) {
        float d = m_.switchHeight - 12;
        RectTransform* knob = RectTransform::Create("knob", track);
        knob->SetAnchors({side, 0.5f}, {side, 0.5f});
        knob->SetPivot({side, 0.5f});
        knob->SetAnchoredPosition({side > 0.5f ? -6.0f : 6.0f, 0});
        knob->SetSizeDelta({d, d});
        Paint(knob, "knob", engine::Sprite::Circle(d))->SetRaycastTarget(false);
    }

    void Group(RectTransform* parent, const json& item, RectTransform* pageParent) {
        RectTransform* group = RectTransform::Create(String(item, "name", "group"), parent);
        auto* column = group->gameObject()->AddComponent<DialogColumnLayout>();
        column->spacing = m_.spacing * 0.25f;
        parts_.AddObject(String(item, "name"), group->gameObject());
        Items(group, item.value("items", json::array()), pageParent);
    }

    // An inline page over the dialog (a confirmation inside the settings): hidden until shown.
    void Panel(const json& item, RectTransform* pageParent) {
        RectTransform* page = Page(String(item, "name", "panel"), pageParent, item.value("items", json::array()));
        page->gameObject()->SetActive(false);
    }

    bool dark_;
    DialogParts& parts_;
    DialogTheme* theme_;
    Metrics m_;
};

}  // namespace

const json& DialogLayout::Data() {
    static const json data = engine::JsonFile::ReadObject(engine::Application::assetsPath() / "data" / "dialogs.json",
                                                          "DialogLayout", "; dialogs are empty")
                                 .value_or(json::object());
    return data;
}

bool DialogLayout::DarkModeSetting() { return engine::PlayerPrefs::GetInt("DarkMode", 0) == 1; }

GameObject* DialogLayout::Build(const std::string& key, GameObject* parent, bool dark, DialogParts& parts) {
    const json& dialogs = Data().value("dialogs", json::object());
    json layout = dialogs.is_object() && dialogs.contains(key) ? dialogs[key] : json::object();
    if (!layout.is_object()) layout = json::object();
    if (!dialogs.is_object() || !dialogs.contains(key))
        engine::Debug::LogError("[DialogLayout] No layout for the dialog " + key);
    RectTransform* root = RectTransform::Create(key + "Dialog", parent);
    root->Stretch();
    root->gameObject()->SetActive(false);  // shown by the dialog manager
    root->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* theme = root->gameObject()->AddComponent<DialogTheme>();
    auto* animator = root->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Load("dialog"));
    animator->useUnscaledTime = true;
    Builder builder(dark, parts, theme);
    builder.Page("page", root, layout.value("items", json::array()));
    theme->Apply(dark);
    return root->gameObject();
}

}  // namespace lexigrid
