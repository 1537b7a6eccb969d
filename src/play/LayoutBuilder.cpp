/*
 * Turns JSON layout data into a tree of UI nodes and records the named nodes and the buttons by
 * action, so that the owner can bind handlers afterwards. Items picks a builder for each entry by
 * its kind; groups, boxes and inline panels call back into Items for their own entries.
 * LayoutValue replaces unusable values with fallbacks, and LayoutStyle resolves fonts and fixed
 * colours, while palette roles go to the painter. Extra kinds must be registered before Items
 * meets them, and handlers bound after building, since OnClick reaches only buttons already
 * recorded.
 */
#include "play/LayoutBuilder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/base/Debug.h"
#include "engine/input/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/MoskButton.h"
#include "foundation/MoskToggle.h"
#include "localization/LocalizationBase.h"
#include "play/DialogLayout.h"

namespace lexigrid {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using nlohmann::json;

// ---- parts ----

GameObject* LayoutParts::Object(const std::string& name) const {
    // Uses find rather than operator[], so asking for an unknown name gives null and adds no
    // entry.
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second.get();
}

engine::Text* LayoutParts::TextOf(const std::string& name) const { return Get<engine::Text>(name); }

StandardModule::MoskToggle* LayoutParts::ToggleOf(const std::string& name) const {
    return Get<StandardModule::MoskToggle>(name);
}

engine::Animator* LayoutParts::AnimatorOf(const std::string& name) const { return Get<engine::Animator>(name); }

void LayoutParts::OnClick(const std::string& action, std::function<void()> handler) {
    // Several buttons may share an action, and each gets the handler. Binding the same action
    // again adds another listener rather than replacing the first.
    auto [first, last] = buttons_.equal_range(action);
    for (auto it = first; it != last; ++it)
        if (engine::Button* b = it->second.get()) b->onClick.AddListener(handler);
    // The count check keeps operator[] from inserting actions that no button of this layout has.
    if (bound_.count(action)) bound_[action] = true;
}

std::vector<std::string> LayoutParts::UnboundActions() const {
    std::vector<std::string> unbound;
    for (const auto& [action, bound] : bound_)
        if (!bound) unbound.push_back(action);
    return unbound;
}

void LayoutParts::AddObject(const std::string& name, GameObject* object) {
    // An empty name is ignored, so builders can pass an optional name straight from the data. A
    // repeated name replaces the earlier object.
    if (!name.empty()) objects_[name] = object;
}

void LayoutParts::AddButton(const std::string& action, engine::Button* button) {
    buttons_.emplace(action, button);
    // Two buttons with one action make two entries in buttons_ but a single one here, because
    // emplace leaves an existing flag as it is.
    bound_.emplace(action, false);
}

// ---- style ----

float LayoutValue::Number(const json& o, const char* key, float fallback) {
    // The key is tested before it is read because operator[] on a const json requires the key to
    // exist.
    if (!o.is_object() || !o.contains(key) || !o[key].is_number()) return fallback;
    float v = o[key].get<float>();
    // A number too large for a float, such as 1e300, would become infinite and spoil later size
    // sums, so it gives the fallback too.
    return std::isfinite(v) ? v : fallback;
}

float LayoutValue::Size(const json& o, const char* key, float fallback) {
    float v = Number(o, key, fallback);
    // Zero is a valid size and is kept; -5 gives the fallback, which is itself not checked.
    return v >= 0 ? v : fallback;
}

std::string LayoutValue::String(const json& o, const char* key, const std::string& fallback) {
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : fallback;
}

bool LayoutValue::Flag(const json& o, const char* key, bool fallback) {
    return o.is_object() && o.contains(key) && o[key].is_boolean() ? o[key].get<bool>() : fallback;
}

std::optional<std::vector<float>> LayoutValue::Numbers(const json& o, const char* key, size_t count) {
    // All or nothing: three numbers where four are wanted, or one string among them, give no
    // result, so callers can index the vector up to count without further tests.
    if (!o.is_object() || !o.contains(key) || !o[key].is_array() || o[key].size() != count) return std::nullopt;
    std::vector<float> v;
    for (const json& n : o[key]) {
        if (!n.is_number()) return std::nullopt;
        v.push_back(n.get<float>());
    }
    return v;
}

const json& LayoutValue::Section(const json& o, const char* key) {
    // The empty object is static so that the returned reference stays valid after the call.
    // Otherwise the reference points into `o`, which must outlive its use.
    static const json empty = json::object();
    return o.is_object() && o.contains(key) && o[key].is_object() ? o[key] : empty;
}

namespace {

using V = LayoutValue;

// Governs only the horizontal side; the text stays in the middle vertically. A missing or unknown
// word centres it.
engine::TextAnchor Alignment(const std::string& align) {
    if (align == "left") return engine::TextAnchor::MiddleLeft;
    if (align == "right") return engine::TextAnchor::MiddleRight;
    return engine::TextAnchor::MiddleCenter;
}

}  // namespace

std::optional<engine::Color> LayoutStyle::Colour(const std::string& role, bool dark) const {
    // A string that starts with '#' gives a colour whatever the mode, and this branch cannot
    // return none. Paint and Write rely on that when they dereference the result unchecked.
    if (!role.empty() && role[0] == '#') return engine::Color::FromHex(role, engine::Color::White());
    // A missing palette acts as an empty one, so its roles give none instead of failing.
    const json& p = V::Section(V::Section(data_, "palettes"), dark ? "dark" : "light");
    if (p.contains(role) && p[role].is_string())
        return engine::Color::FromHex(p[role].get<std::string>(),
                                      dark ? engine::Color::White() : engine::Color::Black());
    return std::nullopt;
}

LayoutFont LayoutStyle::Font(const std::string& name) const {
    // An unknown font name is not an error: the text gets the default font at size 40.
    LayoutFont f{engine::Text::kDefaultFont, 40};
    const json& fonts = V::Section(data_, "fonts");
    if (fonts.contains(name)) {
        f.font = V::String(fonts[name], "font", f.font);
        // The fraction is dropped before the limits apply: 33.7 gives 33, 4 gives 8 and 500 gives
        // 200.
        f.size = std::clamp(static_cast<int>(V::Size(fonts[name], "size", 40)), 8, 200);
    }
    return f;
}

// ---- building ----

LayoutBuilder::LayoutBuilder(const LayoutStyle& style, LayoutParts& parts, LayoutPainter& painter)
    : style_(style), parts_(parts), painter_(painter) {
    // Each metric passes its present value as the fallback, so the defaults in Metrics hold for
    // whatever the data leaves out. The values are read once; a builder does not notice later
    // changes to the data.
    const json& l = V::Section(style.data(), "layout");
    m_.width = V::Size(l, "width", m_.width);
    m_.padding = V::Size(l, "padding", m_.padding);
    m_.spacing = V::Size(l, "spacing", m_.spacing);
    m_.cornerRadius = V::Size(l, "cornerRadius", m_.cornerRadius);
    m_.buttonHeight = V::Size(l, "buttonHeight", m_.buttonHeight);
    m_.buttonSpacing = V::Size(l, "buttonSpacing", m_.buttonSpacing);
    m_.toggleRowHeight = V::Size(l, "toggleRowHeight", m_.toggleRowHeight);
    m_.switchWidth = V::Size(l, "switchWidth", m_.switchWidth);
    m_.switchHeight = V::Size(l, "switchHeight", m_.switchHeight);
    m_.lineSpacing = V::Size(l, "lineSpacing", m_.lineSpacing);
}

// Registering a kind again replaces its finisher. Items tests the built-in names first, so a
// finisher registered as "title", for example, is not reached from there.
void LayoutBuilder::AddKind(const std::string& kind, Finish finish) { kinds_[kind] = std::move(finish); }

// The parent doubles as the page parent here, so an inline panel among these items covers this
// parent.
void LayoutBuilder::Items(RectTransform* parent, const json& items) { Items(parent, items, parent); }

RectTransform* LayoutBuilder::Page(const std::string& name, RectTransform* parent, const json& items) {
    RectTransform* page = RectTransform::Create(name, parent);
    page->Stretch();
    parts_.AddObject(name, page->gameObject());
    Paint(page, "scrim");  // also keeps pointers off the board below
    RectTransform* panel = RectTransform::Create(name + "_panel", page);
    panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel->SetPivot({0.5f, 0.5f});
    // The width is final, but 600 is only a starting height, as the column below is told to fit
    // the height to its rows.
    panel->SetSizeDelta({m_.width, 600});
    // Slicing stretches the middle of the 200 by 200 sprite and leaves its corners alone, so the
    // radius holds at whatever size the panel takes.
    Paint(panel, "panel", engine::Sprite::RoundedRect({200, 200}, m_.cornerRadius), engine::ImageType::Sliced);
    auto* column = panel->gameObject()->AddComponent<DialogColumnLayout>();
    int pad = static_cast<int>(m_.padding);
    column->SetPadding({pad, pad, pad, pad});
    column->spacing = m_.spacing;
    column->fitHeight = true;
    // Rows go into the panel, but the page parent is the parent of this page. An inline panel thus
    // becomes a later sibling covering the whole dialog, not a row in the column.
    Items(panel, items, parent);
    return page;
}

void LayoutBuilder::Items(RectTransform* parent, const json& items, RectTransform* pageParent) {
    if (!items.is_array()) return;
    for (const json& item : items) {
        // An entry that is not an object, or has no kind, yields an empty string here and normally
        // ends in the warning below; the remaining items are still built.
        std::string kind = V::String(item, "kind");
        if (kind == "title") Title(parent, item);
        else if (kind == "text") Label(parent, item);
        else if (kind == "button") Button(Height(parent, m_.buttonHeight), item);
        else if (kind == "buttons") Buttons(parent, item);
        else if (kind == "toggle") Toggle(parent, item);
        else if (kind == "group") Group(parent, item, pageParent);
        else if (kind == "panel") Panel(item, pageParent);
        else if (kind == "box" || kinds_.count(kind)) Box(parent->gameObject(), item);
        else engine::Debug::LogWarning("[LayoutBuilder] Skipping an item of unknown kind '" + kind + "'");
    }
}

RectTransform* LayoutBuilder::Box(GameObject* parent, const json& item) {
    std::string name = V::String(item, "name", "box");
    RectTransform* rt = RectTransform::Create(name, parent);
    // Placing comes before the image because BoxImage may take the sprite's size from the node's
    // rectangle.
    Place(rt, item);
    // Boxes without a name all register as "box", so a lookup of that name finds the last one
    // built.
    parts_.AddObject(name, rt->gameObject());
    if (item.contains("image") && item["image"].is_object()) BoxImage(rt, item["image"]);
    if (const json& label = V::Section(item, "label"); item.contains("label") && item["label"].is_object())
        Write(rt, label, style_.Font(V::String(label, "font")), V::String(label, "color", "text"),
              Alignment(V::String(label, "align")));
    if (V::Flag(item, "canvasGroup", false)) rt->gameObject()->AddComponent<engine::CanvasGroup>();
    if (std::string action = V::String(item, "action"); !action.empty())
        parts_.AddButton(action, rt->gameObject()->AddComponent<engine::Button>());
    // The component is added only once its controller has loaded; otherwise the box is built
    // without an animator and AnimatorOf gives null for its name.
    if (std::string animator = V::String(item, "animator"); !animator.empty())
        if (auto controller = engine::AnimatorController::Load(animator))
            rt->gameObject()->AddComponent<engine::Animator>()->SetController(controller);
    // The box is both parent and page parent of its items, so an inline panel inside it covers
    // just this box.
    if (item.contains("items")) Items(rt, item["items"], rt);
    // The finisher runs after the image, label, button, animator and child items are in place, so
    // it can look them up on the node.
    if (auto kind = kinds_.find(V::String(item, "kind")); kind != kinds_.end()) kind->second(rt, item);
    // Hiding comes last, so the children and the finisher are dealt with before this call turns
    // the node off.
    if (!V::Flag(item, "active", true)) rt->gameObject()->SetActive(false);
    return rt;
}

void LayoutBuilder::Place(RectTransform* rt, const json& item) {
    // The first usable of "box", "size" and "inset" wins; a box with three numbers counts as
    // absent. Data measures y downwards and the anchored position upwards, hence the minus: [10,
    // 20, 100, 50] puts the top-left corner at (10, -20) with size 100 by 50.
    if (auto box = V::Numbers(item, "box", 4)) {
        const std::vector<float>& b = *box;
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetAnchoredPosition({b[0], -b[1]});
        rt->SetSizeDelta({b[2], b[3]});
    } else if (auto size = V::Numbers(item, "size", 2)) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({(*size)[0], (*size)[1]});
    } else {
        // With none of the three, the node fills its parent. Number is used rather than Size, so a
        // negative inset is allowed and lets the node reach beyond its parent's edges.
        float inset = V::Number(item, "inset", 0);
        rt->Stretch({inset, inset}, {-inset, -inset});
    }
}

std::shared_ptr<const engine::Sprite> LayoutBuilder::Shape(const json& image, Vector2 ownSize) {
    std::string shape = V::String(image, "shape");
    auto size = V::Numbers(image, "shapeSize", 2);
    // A "shapeSize" that is not exactly two numbers is ignored in favour of the node's size. A
    // circle takes its size from the x value alone.
    Vector2 s = size ? Vector2{(*size)[0], (*size)[1]} : ownSize;
    if (shape == "roundedRect") return engine::Sprite::RoundedRect(s, V::Size(image, "radius", 0));
    if (shape == "roundedBar") return engine::Sprite::RoundedBar(s);
    if (shape == "circle") return engine::Sprite::Circle(s.x);
    return nullptr;
}

// An image of a fixed colour or a palette role. Without a "shapeSize" its sprite has the node's own size: a
// filled image is stretched, not sliced, so its corners keep their radius only at that size.
void LayoutBuilder::BoxImage(RectTransform* rt, const json& image) {
    auto sprite = Shape(image, {rt->rect().width, rt->rect().height});
    std::string type = V::String(image, "type");
    // Without a colour the image is fixed white and stays out of the painter's hands. "alpha" acts
    // on fixed colours only; a palette role ignores it.
    engine::Image* img = Paint(rt, V::String(image, "color", "#ffffff"), std::move(sprite),
                               type == "sliced"   ? engine::ImageType::Sliced
                               : type == "filled" ? engine::ImageType::Filled
                                                  : engine::ImageType::Simple,
                               V::Number(image, "alpha", 1));
    std::string fill = V::String(image, "fill");
    if (fill == "horizontal") img->SetFillMethod(engine::FillMethod::Horizontal);
    else if (fill == "vertical") img->SetFillMethod(engine::FillMethod::Vertical);
    else if (fill == "radial360") img->SetFillMethod(engine::FillMethod::Radial360);
    // The fill amount is touched only when the data names it. A negative or non-numeric value
    // gives 1, a full image.
    if (image.contains("fillAmount")) img->SetFillAmount(V::Size(image, "fillAmount", 1));
    // Images let pointers through unless the data asks otherwise, so decoration does not block
    // what lies beneath.
    img->SetRaycastTarget(V::Flag(image, "raycast", false));
}

RectTransform* LayoutBuilder::Height(RectTransform* parent, float height, const std::string& name) {
    RectTransform* rt = RectTransform::Create(name, parent);
    // The height is a wish stored on the node; the column that lays out the rows has to apply it.
    rt->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(height);
    return rt;
}

// A "#..." colour is fixed (its opacity scaled by `alpha`); any other names a palette role the painter keeps
// themed.
engine::Image* LayoutBuilder::Paint(RectTransform* rt, const std::string& colour,
                                    std::shared_ptr<const engine::Sprite> sprite, engine::ImageType type, float alpha) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetType(type);
    if (!colour.empty() && colour[0] == '#') {
        // The mode passed makes no difference to a "#" colour. The two opacities multiply:
        // "#00000080" with alpha 0.5 ends near 0.25.
        engine::Color fixed = *style_.Colour(colour, false);
        image->SetColor(fixed.WithAlpha(fixed.a * alpha));
    } else {
        painter_.Paint(image, colour);
    }
    return image;
}

engine::Text* LayoutBuilder::Write(RectTransform* rt, const json& spec, const LayoutFont& font,
                                   const std::string& colour, engine::TextAnchor alignment) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->SetText(V::String(spec, "text"));
    // Must follow SetText, because Localize stores the text's present wording beside its main tag.
    Localize(t, spec);
    t->SetFont(font.font);
    t->SetFontSize(font.size);
    t->SetAlignment(alignment);
    // Texts let taps through, so a label does not take them from the button or toggle row behind
    // it.
    t->SetRaycastTarget(false);
    if (!colour.empty() && colour[0] == '#') t->SetColor(*style_.Colour(colour, false));
    else painter_.Paint(t, colour);
    return t;
}

// A text the data gives a tag shows that tag's translation; "tags" names further tags (and their
// English wording) that code may switch the same text to.
void LayoutBuilder::Localize(engine::Text* text, const json& spec) {
    const std::string tag = V::String(spec, "tag");
    if (tag.empty()) return;
    auto* localized = text->gameObject()->AddComponent<StandardModule::LocalizedText>();
    localized->SetTxtTag(tag);
    // The main tag goes in first with the wording just set. For text "Play", tag "play" and tags
    // {"resume": "Resume"}, the list holds both pairs. Tags whose wording is not a string are
    // skipped.
    localized->additionalTags.emplace_back(tag, text->text());
    if (spec.contains("tags") && spec["tags"].is_object())
        for (const auto& [other, wording] : spec["tags"].items())
            if (wording.is_string()) localized->additionalTags.emplace_back(other, wording.get<std::string>());
    localized->forceUppercase = V::Flag(spec, "uppercase", false);
    localized->punctuation = V::String(spec, "punctuation");
}

void LayoutBuilder::Title(RectTransform* parent, const json& item) {
    LayoutFont font = style_.Font("title");
    std::string name = V::String(item, "name", "title_text");
    // Size 40 at line spacing 1.3 gives 52, and the extra 10 makes a row 62 high.
    RectTransform* row = Height(parent, std::ceil(font.size * m_.lineSpacing) + 10, name + "_row");
    // The text sits in its own node so its pop-in scale grows from the row's centre.
    RectTransform* text = RectTransform::Create(name, row);
    text->Stretch();
    Write(text, item, font, "title");
    parts_.AddObject(name, text->gameObject());
    // The name itself switches the animation on: only a title called "titleAnim" gets an animator.
    // Unscaled time lets it play while game time is slowed or stopped.
    if (name == "titleAnim") {
        auto* animator = text->gameObject()->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Load("title"));
        animator->useUnscaledTime = true;
    }
}

void LayoutBuilder::Label(RectTransform* parent, const json& item) {
    LayoutFont font = style_.Font(V::String(item, "style", "body"));
    std::string name = V::String(item, "name", "text");
    RectTransform* row = RectTransform::Create(name, parent);
    // The text sits on the row node itself, so its own size can drive the row's height. No
    // alignment is passed, so labels are centred whatever "align" says.
    engine::Text* t = Write(row, item, font, V::String(item, "color", "text"));
    t->SetWrap(V::Flag(item, "wrap", false));
    // As tall as its lines need (a text set later grows the panel), never below one line.
    row->gameObject()->AddComponent<engine::LayoutElement>()->SetMinHeight(std::ceil(font.size * m_.lineSpacing));
    parts_.AddObject(name, row->gameObject());
}

// Makes `rt` a button of the item's style, label and action.
void LayoutBuilder::Button(RectTransform* rt, const json& item) {
    // Anything but "secondary" counts as primary, a misspelt style included.
    bool primary = V::String(item, "style", "primary") != "secondary";
    std::string action = V::String(item, "action");
    rt->gameObject()->SetName("button_" + action);
    Paint(rt, primary ? "primary" : "secondary", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced);
    auto* button = rt->gameObject()->AddComponent<StandardModule::MoskButton>();
    button->playAudioOnClick = false;  // the dialogs' handlers play their own sounds
    RectTransform* label = RectTransform::Create("label", rt);
    label->Stretch({16, 0}, {-16, 0});
    Write(label, item, style_.Font("button"), primary ? "primaryText" : "secondaryText");
    // A button without an action is built but not recorded, so UnboundActions does not report it.
    if (!action.empty()) parts_.AddButton(action, button);
    parts_.AddObject(V::String(item, "name"), rt->gameObject());
}

void LayoutBuilder::Buttons(RectTransform* parent, const json& item) {
    const json& items = item.value("items", json::array());
    RectTransform* row = Height(parent, m_.buttonHeight, "buttons");
    // Items that are no array count as none; the row then stays empty but keeps its height.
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
        // The size is relative to the anchored share. Two buttons in a row 788 wide have shares of
        // 394; with a spacing of 24 each loses 12 and shifts by 6, so they cover 0 to 382 and 406
        // to 788. With three or more, inner buttons lose 12 on both sides and are narrower than
        // the outer ones.
        b->SetSizeDelta({-(left + right), 0});
        b->SetAnchoredPosition({(left - right) * 0.5f, 0});
        Button(b, items[i]);
    }
}

void LayoutBuilder::Toggle(RectTransform* parent, const json& item) {
    std::string name = V::String(item, "name", "toggle");
    RectTransform* row = Height(parent, m_.toggleRowHeight, V::String(item, "row", name + "_row"));
    // The row is registered under its own name only if the data gives one, though the node gets a
    // default name either way.
    parts_.AddObject(V::String(item, "row"), row->gameObject());
    // The whole row takes the tap: a transparent hit area with the toggle on it.
    auto* hit = row->gameObject()->AddComponent<engine::Image>();
    hit->SetColor(engine::Color::Clear());
    auto* toggle = row->gameObject()->AddComponent<StandardModule::MoskToggle>();
    toggle->playAudioOnClick = true;
    // The toggle's name leads to the row, because that node carries the MoskToggle that ToggleOf
    // looks for.
    parts_.AddObject(name, row->gameObject());

    RectTransform* label = RectTransform::Create("label", row);
    // The label stops short of the switch: with a width of 132 it ends 152 from the right edge.
    label->Stretch({0, 0}, {-(m_.switchWidth + 20), 0});
    Write(label, item, style_.Font("label"), "text", engine::TextAnchor::MiddleLeft);

    // A switch: a grey track with the knob at the left, and over it the marker (green, knob right)
    // that the dialog shows while the setting is on.
    RectTransform* track = RectTransform::Create("switch", row);
    track->SetAnchors({1, 0.5f}, {1, 0.5f});
    track->SetPivot({1, 0.5f});
    track->SetSizeDelta({m_.switchWidth, m_.switchHeight});
    Paint(track, "track", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced)->SetRaycastTarget(false);
    Knob(track, 0);
    RectTransform* marker = RectTransform::Create(V::String(item, "marker", name + "_on"), track);
    // The marker covers the whole track, the left knob included, so showing or hiding this one
    // node changes the look of the switch.
    marker->Stretch();
    Paint(marker, "trackOn", engine::Sprite::RoundedBar({200, 100}), engine::ImageType::Sliced)
        ->SetRaycastTarget(false);
    Knob(marker, 1);
    marker->gameObject()->SetActive(false);
    // Code can find the marker only if the data names it; the default "_on" name is given to the
    // node but not registered.
    parts_.AddObject(V::String(item, "marker"), marker->gameObject());
}

void LayoutBuilder::Knob(RectTransform* track, float side) {
    // Leaves 6 above and below: a switch 72 high gets a knob of 60.
    float d = m_.switchHeight - 12;
    RectTransform* knob = RectTransform::Create("knob", track);
    // `side` sets both anchor and pivot, so 0 holds the knob by its left edge and 1 by its right.
    // The offset of 6 then points inwards on either side.
    knob->SetAnchors({side, 0.5f}, {side, 0.5f});
    knob->SetPivot({side, 0.5f});
    knob->SetAnchoredPosition({side > 0.5f ? -6.0f : 6.0f, 0});
    knob->SetSizeDelta({d, d});
    Paint(knob, "knob", engine::Sprite::Circle(d))->SetRaycastTarget(false);
}

void LayoutBuilder::Group(RectTransform* parent, const json& item, RectTransform* pageParent) {
    RectTransform* group = RectTransform::Create(V::String(item, "name", "group"), parent);
    auto* column = group->gameObject()->AddComponent<DialogColumnLayout>();
    // Rows of a group stand closer together than those of the page: a spacing of 26 becomes 6.5.
    column->spacing = m_.spacing * 0.25f;
    parts_.AddObject(V::String(item, "name"), group->gameObject());
    // The page parent is passed on unchanged, so a panel listed inside a group still covers the
    // page and not just the group.
    Items(group, item.value("items", json::array()), pageParent);
}

// An inline page over the dialog (a confirmation inside the settings): hidden until shown.
void LayoutBuilder::Panel(const json& item, RectTransform* pageParent) {
    // Page registers the node under its name, by which code finds it to show it. Panels nested in
    // its items get the same page parent and become its siblings, so hiding this one does not hide
    // them.
    RectTransform* page = Page(V::String(item, "name", "panel"), pageParent, item.value("items", json::array()));
    page->gameObject()->SetActive(false);
}

}  // namespace lexigrid
