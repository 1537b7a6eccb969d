/*
 * Turns the dialog data into object trees, colours them and lays out their rows. Build looks up
 * one entry, creates an inactive root with its canvas group, theme and animator, and hands the
 * items to LayoutBuilder along with the theme as painter. The theme remembers each painted graphic
 * with its role, so a later Apply can switch the whole dialog between light and dark.
 * DialogColumnLayout works apart from that, during layout passes, and sizes and places rows. Data
 * is shared by Build and the colour lookup.
 */
#include "play/DialogLayout.h"

#include "localization/LocalizationManager.h"
#include "play/PortraitFit.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace lexigrid {

using engine::GameObject;
using engine::RectTransform;
using nlohmann::json;

// ---- theme ----

void DialogTheme::Paint(engine::Graphic* graphic, const std::string& role) {
    // Remembered so that Apply can colour it again; graphics destroyed since are skipped there.
    entries_.emplace_back(graphic, role);
    graphic->SetColor(Colour(role, dark_));
}

void DialogTheme::Apply(bool dark) {
    dark_ = dark;
    for (auto& [graphic, role] : entries_)
        if (engine::Graphic* g = graphic.get()) g->SetColor(Colour(role, dark));
}

// The palette in the data wins; the fixed colours below serve only roles it does not give.
engine::Color DialogTheme::Colour(const std::string& role, bool dark) {
    if (auto colour = LayoutStyle(DialogLayout::Data()).Colour(role, dark)) return *colour;
    // Without data the dialog stays readable: dark text on white, or the reverse.
    if (role == "panel" || role == "knob" || role == "primaryText")
        return dark ? engine::Color::Black() : engine::Color::White();
    // The scrim is black in both themes, at 0.6 opacity.
    if (role == "scrim") return engine::Color::Black().WithAlpha(0.6f);
    return dark ? engine::Color::White() : engine::Color::Black();
}

// ---- column layout ----

float DialogColumnLayout::ContentHeight() const {
    auto children = rectChildren();
    float height = static_cast<float>(padding_.vertical());
    for (RectTransform* c : children) height += engine::LayoutUtility::GetPreferredHeight(c);
    // Spacing goes between children only: three rows of 100 with spacing 20 and padding of 30
    // above and below need 60 + 300 + 40 = 400.
    if (!children.empty()) height += spacing * static_cast<float>(children.size() - 1);
    return height;
}

void DialogColumnLayout::CalculateLayoutInputHorizontal() {
    RectTransform* rt = rectTransform();
    // Reports the width it has now, so wide children do not widen the column.
    float width = rt ? rt->rect().width : 0;
    SetLayoutInputForAxis(width, width, -1, 0);
}

void DialogColumnLayout::CalculateLayoutInputVertical() {
    float height = ContentHeight();
    SetLayoutInputForAxis(height, height, -1, 1);
}

void DialogColumnLayout::SetLayoutHorizontal() {
    RectTransform* rt = rectTransform();
    // Can go below zero when the padding is wider than the column; the children then get width 0.
    float width = rt ? rt->rect().width - static_cast<float>(padding_.horizontal()) : 0;
    for (RectTransform* c : rectChildren())
        SetChildAlongAxis(c, 0, static_cast<float>(padding_.left), std::max(0.0f, width));
}

void DialogColumnLayout::SetLayoutVertical() {
    RectTransform* rt = rectTransform();
    if (fitHeight && rt) {
        const float height = ContentHeight();
        // The full height is set even when it does not fit. Shrinking is left to the scale, so the
        // rows below are placed in unscaled units.
        rt->SetSizeDelta({rt->sizeDelta().x, height});
        // A column taller than the screen it sits on (a landscape canvas) is shown smaller, whole.
        if (const RectTransform* parent = rt->parentRect()) {
            const PortraitFit::Room room = PortraitFit::Free(parent->rect().height);
            const float scale = PortraitFit::ScaleFor(height, room);
            rt->SetLocalScale({scale, scale, 1});
            // Sets y on each pass, so a position given elsewhere lasts only until the next layout:
            // the room's shift when scaled down, otherwise 0.
            rt->SetAnchoredPosition({rt->anchoredPosition().x, scale < 1 ? room.shift : 0});
        }
    }
    // Continuing that example, the rows start at 30, 150 and 270 from the top.
    float y = static_cast<float>(padding_.top);
    for (RectTransform* c : rectChildren()) {
        float h = engine::LayoutUtility::GetPreferredHeight(c);
        SetChildAlongAxis(c, 1, y, h);
        y += h + spacing;
    }
}

const json& DialogLayout::Data() {
    // Lives for the whole run, so references to it stay valid, and edits to the file show only
    // after a restart.
    static const json data = engine::JsonFile::ReadObject(engine::Application::assetsPath() / "data" / "dialogs.json",
                                                          "DialogLayout", "; dialogs are empty")
                                 .value_or(json::object());
    return data;
}

// Light is the default: a missing setting reads as 0, and only 1 means dark.
bool DialogLayout::DarkModeSetting() { return engine::PlayerPrefs::GetInt("DarkMode", 0) == 1; }

// A "languageList" item becomes one button per language the player can choose, named by its own
// name (not translated), each with the action "SelectLanguage_" + its code.
json DialogLayout::WithLanguageButtons(const json& items) {
    // Anything but an array is handed back unchanged.
    if (!items.is_array()) return items;
    json expanded = json::array();
    for (const auto& item : items) {
        if (!item.is_object() || item.value("kind", "") != "languageList") {
            expanded.push_back(item);
            continue;
        }
        auto* localization = StandardModule::LocalizationManager::Instance();
        // Without a localization manager the list item is dropped and no buttons take its place.
        if (!localization) continue;
        // A language with the code "fr" gives a button named "language_fr" with the action
        // "SelectLanguage_fr", in the list item's style or else "secondary".
        for (const auto& language : localization->allLocalizedLanaguages)
            expanded.push_back({{"kind", "button"},
                                {"name", "language_" + language.languageCode},
                                {"text", language.langaugeDisplayName},
                                {"action", "SelectLanguage_" + language.languageCode},
                                {"style", item.value("style", "secondary")}});
    }
    return expanded;
}

GameObject* DialogLayout::Build(const std::string& key, GameObject* parent, bool dark, DialogParts& parts) {
    // The call to value returns a copy, which this reference keeps alive until the end of the
    // function.
    const json& dialogs = Data().value("dialogs", json::object());
    // The key is checked first because reading a missing key from a const json object is
    // undefined.
    json layout = dialogs.is_object() && dialogs.contains(key) ? dialogs[key] : json::object();
    if (!layout.is_object()) layout = json::object();
    // A missing layout is logged but still gives a root with an empty page, so callers get an
    // object either way.
    if (!dialogs.is_object() || !dialogs.contains(key))
        engine::Debug::LogError("[DialogLayout] No layout for the dialog " + key);
    RectTransform* root = RectTransform::Create(key + "Dialog", parent);
    root->Stretch();
    root->gameObject()->SetActive(false);  // shown by the dialog manager
    root->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* theme = root->gameObject()->AddComponent<DialogTheme>();
    auto* animator = root->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Load("dialog"));
    // The show and hide animations run on even while game time is stopped.
    animator->useUnscaledTime = true;
    // Nothing is painted yet, so this only records the theme that Paint uses while the page is
    // built.
    theme->Apply(dark);
    LayoutStyle style(Data());
    // Fills parts as it builds, ready for the dialog's Bind.
    LayoutBuilder(style, parts, *theme).Page("page", root, WithLanguageButtons(layout.value("items", json::array())));
    theme->Apply(dark);
    return root->gameObject();
}

}  // namespace lexigrid
