#include "play/GameScreenLayout.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/AnimationCurve.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "play/CharacterGrid.h"
#include "play/DailyChallenge.h"
#include "play/DialogController.h"
#include "play/DragDemo.h"
#include "play/GridKeyboardControl.h"
#include "play/LevelVariantButton.h"
#include "play/LexigridController.h"
#include "play/ScreenOrientation.h"
#include "play/ThemeController.h"
#include "play/TopBar.h"
#include "play/UIGameScreen.h"
#include "play/WordBankFit.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "play/WordListLayoutGroup.h"
#include "play/WordPreview.h"

namespace lexigrid {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using nlohmann::json;
using V = LayoutValue;

// Reads a pair of numbers, or returns the fallback when the key does not hold one.
Vector2 Vec(const json& item, const char* key, Vector2 fallback) {
    auto v = V::Numbers(item, key, 2);
    return v ? Vector2{(*v)[0], (*v)[1]} : fallback;
}

// Role colours of the screen go to its theme controller, which switches them with the mode.
class ThemedPainter : public LayoutPainter {
public:
    ThemedPainter(const LayoutStyle& style, ThemeController* theme) : style_(style), theme_(theme) {}
    void Paint(engine::Graphic* graphic, const std::string& role) override {
        // A role without a light colour is black, and one without a dark colour keeps its light
        // one in both modes.
        Color light = style_.Colour(role, false).value_or(Color::Black()),
              dark = style_.Colour(role, true).value_or(light);
        graphic->SetColor(light);
        // Only texts and images are registered with the theme; another kind of graphic gets its
        // light colour and never switches through these lists.
        if (auto* text = dynamic_cast<engine::Text*>(graphic)) theme_->themedTexts.push_back({text, light, dark});
        else if (auto* image = dynamic_cast<engine::Image*>(graphic))
            theme_->themedImages.push_back({image, light, dark});
    }

private:
    // Held by reference, so the style must outlive the painter; Build declares the style first.
    const LayoutStyle& style_;
    ThemeController* theme_;
};

// Word-list entries come and go with the boards; they keep their light colours (the entry sets its own
// background for the mode).
class LightPainter : public LayoutPainter {
public:
    explicit LightPainter(const LayoutStyle& style) : style_(style) {}
    void Paint(engine::Graphic* graphic, const std::string& role) override {
        graphic->SetColor(style_.Colour(role, false).value_or(Color::Black()));
    }

private:
    const LayoutStyle& style_;
};

// Unknown names fall to Custom, which is also the default FinishGrid passes.
HighlightType Highlight(const std::string& type) {
    return type == "Random" ? HighlightType::Random : type == "Range" ? HighlightType::Range : HighlightType::Custom;
}

// Copies the grid's settings from the data. Where a key is absent, the size, spacing, padding and
// letter offset keep the values the component was created with.
void FinishGrid(CharacterGrid* grid, const json& item, const LayoutStyle& style) {
    grid->maxCellSize = V::Size(item, "maxCellSize", grid->maxCellSize);
    grid->spacing = Vec(item, "spacing", grid->spacing);
    // Padding is taken only as a full set of four, and fractions are cut off: 7.9 becomes 7.
    if (auto p = V::Numbers(item, "padding", 4))
        grid->padding = {static_cast<int>((*p)[0]), static_cast<int>((*p)[1]), static_cast<int>((*p)[2]),
                         static_cast<int>((*p)[3])};
    LayoutFont letter = style.Font(V::String(item, "font", "letter"));
    grid->letterFont = letter.font;
    grid->letterFontSize = letter.size;
    grid->letterOffsetInCell = Vec(item, "letterOffsetInCell", grid->letterOffsetInCell);
    grid->highlightExtraSize = V::Number(item, "highlightExtraSize", grid->highlightExtraSize);
    grid->highlightType = Highlight(V::String(item, "highlightType", "Custom"));
    const json& bounds = V::Section(item, "colourBounds");
    // Reads one channel's lowest and highest value as a pair; without the pair the channel gets
    // the full range, 0 to 255.
    auto bound = [&](const char* key, int32_t& lo, int32_t& hi) {
        Vector2 v = Vec(bounds, key, {0, 255});
        lo = static_cast<int32_t>(v.x);
        hi = static_cast<int32_t>(v.y);
    };
    bound("red", grid->redMin, grid->redMax);
    bound("green", grid->greenMin, grid->greenMax);
    bound("blue", grid->blueMin, grid->blueMax);
    // Entries that are not strings are skipped. The colours are appended, so their order in the
    // data is their order in the grid.
    if (auto it = item.find("highlights"); it != item.end() && it->is_array())
        for (const auto& h : *it)
            if (h.is_string()) grid->customColors.push_back(Color::FromHex(h.get<std::string>(), Color::White()));
    grid->highlightSprite = LayoutBuilder::Shape(V::Section(item, "highlightSprite"), {200, 100});
    grid->experimentSprite = LayoutBuilder::Shape(V::Section(item, "experimentSprite"), {200, 100});
    grid->gameObject()->AddComponent<GridKeyboardControl>()->grid = grid;
}

// An entry of the word list: a background, a fill that sweeps across when found, the word on top.
void FinishWordListItem(RectTransform* node, const json& item, const LayoutParts& parts) {
    // The entry's own box size becomes its preferred size, which the list's layout can then read.
    auto* element = node->gameObject()->AddComponent<engine::LayoutElement>();
    element->SetPreferredWidth(node->sizeDelta().x);
    element->SetPreferredHeight(node->sizeDelta().y);
    auto* entry = node->gameObject()->AddComponent<WordListItem>();
    entry->baseImage = node->GetComponent<engine::Image>();
    // These lookups go by name, so the entry's child items must already be built and recorded in
    // the parts when this runs.
    entry->fillImage = parts.Get<engine::Image>("fill");
    entry->wordText = parts.TextOf("word_text");
    if (auto* line = parts.Object("strike_through")) entry->strikeThrough = line->GetComponent<RectTransform>();
    entry->animLength = V::Number(item, "animLength", entry->animLength);
    // Keys are pairs of numbers, and a malformed pair is dropped without losing the others. If
    // none is left, the entry's default curve stays.
    std::vector<engine::AnimationCurve::Key> keys;
    if (auto it = item.find("scaleCurve"); it != item.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                keys.push_back({k[0].get<float>(), k[1].get<float>()});
    if (!keys.empty()) entry->scaleCurve = engine::AnimationCurve(keys);
}

// The entry template's size and font are the word bank's scale 1; 'fit' says how far a level
// may scale them.
void FitFromData(WordBankFit& fit, const json& list, const json& entry, const LayoutStyle& style) {
    if (auto it = entry.find("size"); it != entry.end() && it->is_array() && it->size() == 2 && (*it)[1].is_number())
        fit.height = (*it)[1].get<float>();
    // Looks only at the entry's direct items; a word_text nested deeper would not set the font
    // size.
    for (const json& part : entry.value("items", json::array()))
        if (part.is_object() && part.value("name", "") == "word_text")
            fit.fontSize = static_cast<float>(style.Font(V::String(V::Section(part, "label"), "font", "")).size);
    fit.spacing = V::Size(list, "spacing", fit.spacing);
    const json& f = V::Section(list, "fit");
    fit.margin = V::Size(f, "margin", fit.margin);
    fit.largest = V::Size(f, "largest", fit.largest);
    // Needs largest to be read first. If the data says largest 1.2 and smallest 1.5, smallest
    // becomes 1.2, so the range is never inverted.
    fit.smallest = std::min(fit.largest, V::Size(f, "smallest", fit.smallest));
    // Keeps the step at 0.01 or more, whatever the data says.
    fit.step = std::max(0.01f, V::Size(f, "step", fit.step));
}

// The label must be named word_text, because both FitFromData and FinishWordListItem find it by
// that name. The height, 78, becomes the fit's height at scale 1.
const json kBareEntry =
    json::parse(R"({"size": [200, 78], "items": [{"kind": "box", "name": "word_text", "label": {}}]})");

void FinishWordList(WordList* list, const json& item, std::shared_ptr<const json> data) {
    RectTransform* container = RectTransform::Create("word_list_container", list->gameObject());
    // Centred in its parent and as large as its rows: the layout fills rows from its top-left corner.
    container->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    container->SetPivot({0.5f, 0.5f});
    // The size starts at zero because the fitter below takes it from the preferred size of the
    // rows.
    container->SetSizeDelta({0, 0});
    auto* rows = container->gameObject()->AddComponent<WordListLayoutGroup>();
    rows->rows = static_cast<int32_t>(V::Size(item, "rows", static_cast<float>(rows->rows)));
    rows->spacing = static_cast<int32_t>(V::Size(item, "spacing", static_cast<float>(rows->spacing)));
    rows->SetChildAlignment(engine::TextAnchor::UpperLeft);
    auto* fitter = container->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    list->wordListContainer = container;
    list->wordListCanvasGroup = list->GetComponent<engine::CanvasGroup>();
    // Without an entry in the data, a plain one still shows the words.
    json entry = item.contains("entry") ? V::Section(item, "entry") : kBareEntry;
    // Must come before the template is made, which moves both the entry and the data away.
    FitFromData(list->fit, item, entry, LayoutStyle(*data));
    // Overwrites whatever kind the data gives, so that the finisher registered in the template
    // runs for the entry.
    entry["kind"] = "wordListItem";
    // Called for new entries after Build has ended, so it owns its entry and a share of the
    // document instead of referring to Build's locals. Style, painter and builder are made afresh
    // on each call. The parts are fresh as well, which keeps a name such as word_text pointing at
    // this entry's label and not at another's.
    list->wordListItemTemplate = [data = std::move(data), entry = std::move(entry)](GameObject* parent) {
        LayoutStyle style(*data);
        LayoutParts parts;
        LightPainter painter(style);
        LayoutBuilder builder(style, parts, painter);
        builder.AddKind("wordListItem",
                        [&parts](RectTransform* node, const json& item) { FinishWordListItem(node, item, parts); });
        return builder.Box(parent, entry)->gameObject();
    };
}

void BindScreen(GameScreen& s, const json& layout, const LayoutStyle& style) {
    const LayoutParts& parts = s.parts;
    UIGameScreen* screen = s.screen;
    screen->loadingObject = parts.Object("loading");
    screen->timedModeGridBoundaryImage = parts.Get<engine::Image>("timed_mode_grid_boundary");
    // Names that are not strings, or that no built object carries, are skipped.
    if (auto it = layout.find("timedOverlay"); it != layout.end() && it->is_array())
        for (const json& name : *it)
            if (GameObject* o = name.is_string() ? parts.Object(name.get<std::string>()) : nullptr)
                screen->timedModeOverlayGO.emplace_back(o);
    // The screen's optional pieces, shown when a layout has them.
    screen->dailyChallengeIcon = parts.Object("daily_challenge_icon");
    screen->closeDailyChallengeIcon = parts.Object("close_daily_challenge_icon");
    screen->debugHintButton = parts.Object("debug_hint_button");
    screen->completePopup = parts.Object("complete_popup");
    screen->completeObjectText = parts.TextOf("complete_text");

    ThemeController* theme = s.theme;
    // Fallbacks keep the modes apart: white for the light colours, black for the dark ones.
    theme->lightMode = style.Colour("background", false).value_or(Color::White());
    theme->lightModeAccent = style.Colour("accent", false).value_or(Color::White());
    theme->darkMode = style.Colour("background", true).value_or(Color::Black());
    theme->darkModeAccent = style.Colour("accent", true).value_or(Color::Black());
    theme->gameplayBG = parts.Get<engine::Image>("gameplay_bg");
    theme->wordBankBG = parts.Get<engine::Image>("word_bank");
    theme->boardCharacterColor = s.grid;
    theme->wordList = s.wordList;
    // Set here and not in the grid's finisher, because the preview may come after the grid in the
    // data.
    if (s.grid) s.grid->wordPreview = s.preview;
}

// What the screen's buttons do, by the action their data names.
void BindActions(GameScreen& s) {
    // The controller is looked up at the click, not now, so it need not exist yet. A dialog
    // already showing wins: the new one is dropped.
    s.parts.OnClick("OpenSettings", [] {
        if (DialogController* d = DialogController::instance())
            d->ShowDialog(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    });
    s.parts.OnClick("OpenHowToPlay", [] {
        if (DialogController* d = DialogController::instance())
            d->ShowDialog(DialogType::HowtoPlay, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    });
    // Captures a checked reference instead of a raw pointer, so a click after the screen is gone
    // does nothing.
    s.parts.OnClick("NewGame", [screen = engine::ObjectRef<UIGameScreen>(s.screen)] {
        if (UIGameScreen* g = screen.get()) g->OnNewGameButtonClicked();
    });
    s.parts.OnClick("CloseDailyChallenge", [screen = engine::ObjectRef<UIGameScreen>(s.screen)] {
        if (UIGameScreen* g = screen.get()) g->OnCloseDailyChallengeButtonClick();
    });
    s.parts.OnClick("Hint", [] {
        if (LexigridController* c = LexigridController::Current()) c->HintClick();
    });
    s.parts.OnClick("DailyChallenge", [screen = engine::ObjectRef<UIGameScreen>(s.screen)] {
        if (UIGameScreen* g = screen.get())
            if (DailyChallenge* daily = g->dailyChallenge.get()) daily->OnButtonClick();
    });
    // Bound only when an object of this name carries the component. A button asking for
    // NextLevelVariant without it is therefore logged below as unanswered.
    if (auto* variant = s.parts.Get<LevelVariantButton>("level_variant_button"))
        s.parts.OnClick("NextLevelVariant", [ref = engine::ObjectRef<LevelVariantButton>(variant)] {
            if (LevelVariantButton* v = ref.get()) v->OnClick();
        });
    // Must stay after the last OnClick, or actions bound later would be logged as errors.
    for (const std::string& action : s.parts.UnboundActions())
        engine::Debug::LogError("[GameScreenLayout] The game screen has a button for " + action +
                                " but nothing answers it");
}

// Returns a reference into the data, which must outlive it. Build takes an empty result to mean
// that the layout does not exist.
const json& LayoutNamed(const json& data, const std::string& name) {
    return V::Section(V::Section(data, "layouts"), name.c_str());
}

// The layout whose items a layout shows: itself, or the one it is drawn from.
const json& ItemsOf(const json& data, const std::string& name) {
    // Follows "from" for one step only: if the named layout has a "from" of its own, that is
    // ignored and only its own items count.
    const json& layout = LayoutNamed(data, name);
    const std::string from = V::String(layout, "from");
    return from.empty() ? layout : LayoutNamed(data, from);
}

// Reads the canvas from the layout itself, never from the one it is drawn from. A landscape layout
// with "from" must therefore state its own canvas, or it gets the portrait resolution.
Vector2 CanvasOf(const json& data, const std::string& name) {
    return Vec(LayoutNamed(data, name), "canvas", engine::Canvas::kPortraitResolution);
}

const json& ItemList(const json& o) {
    // Static so that a reference to it stays valid after the return; callers can loop over the
    // result without checking it.
    static const json none = json::array();
    auto it = o.is_object() ? o.find("items") : o.end();
    return o.is_object() && it != o.end() && it->is_array() ? *it : none;
}

// The first item of that name, depth first.
const json* FindItem(const json& items, const std::string& name) {
    for (const json& item : items) {
        if (!item.is_object()) continue;
        // An item is tested before its children, so an outer box wins over an inner one of the
        // same name. The result points into the data and is null when nothing matches.
        if (V::String(item, "name") == name) return &item;
        if (const json* inner = FindItem(ItemList(item), name)) return inner;
    }
    return nullptr;
}

}  // namespace

const json& GameScreenLayout::Data() {
    // The first call reads the file; changes made to it afterwards are not seen while the program
    // runs.
    static const json data = Read(engine::Application::assetsPath() / "data" / "game_screen.json");
    return data;
}

json GameScreenLayout::Read(const std::filesystem::path& file) {
    return engine::JsonFile::ReadObject(file, "GameScreenLayout", "; the game screen is bare").value_or(json::object());
}

GameScreen GameScreenLayout::Build(RectTransform* parent, const json& data, const std::string& name) {
    GameScreen s;
    auto doc = std::make_shared<const json>(data.is_object() ? data : json::object());
    LayoutStyle style(*doc);
    std::string chosen = name.empty() ? V::String(*doc, "shown", "portrait") : name;
    const json& named = LayoutNamed(*doc, chosen);
    if (named.empty()) engine::Debug::LogError("[GameScreenLayout] No layout '" + chosen + "' for the game screen");
    // The name and the items can come from different layouts. If the chosen layout is drawn from
    // portrait, portrait's items are built here and the chosen one's boxes are applied by Arrange.
    const json& layout = ItemsOf(*doc, chosen);

    RectTransform* root = RectTransform::Create("game_screen", parent);
    root->Stretch();
    s.screen = root->gameObject()->AddComponent<UIGameScreen>();
    s.screen->id = "game";
    // Must exist before the painter, which registers colours with it as items are built.
    s.theme = root->gameObject()->AddComponent<ThemeController>();

    ThemedPainter painter(style, s.theme);
    LayoutBuilder builder(style, s.parts, painter);
    // The finishers must be registered before Items runs. They write into the local struct by
    // reference, so they are valid only during this call; with two nodes of one kind, the later
    // one ends up in the struct.
    builder.AddKind("topBar", [&s](RectTransform* node, const json& item) {
        auto* bar = node->gameObject()->AddComponent<TopBar>();
        bar->categoryNameText = s.parts.TextOf("category_name");
        bar->wordsFoundText = s.parts.TextOf("words_found");
        bar->timeLeftText = s.parts.TextOf("time_left");
        bar->progressBarFill = s.parts.Get<engine::Image>("progress_fill");
        bar->progressFillSpeed = V::Number(item, "progressFillSpeed", bar->progressFillSpeed);
        s.topBar = bar;
    });
    builder.AddKind("wordPreview", [&s](RectTransform* node, const json& item) {
        auto* preview = node->gameObject()->AddComponent<WordPreview>();
        preview->previewText = s.parts.TextOf("preview_text");
        preview->textContainer = s.parts.Object("text_container");
        preview->previewAnimator = s.parts.AnimatorOf("text_container");
        preview->maxPitch = V::Number(item, "maxPitch", preview->maxPitch);
        s.preview = preview;
    });
    builder.AddKind("grid", [&s, &style](RectTransform* node, const json& item) {
        s.grid = node->gameObject()->AddComponent<CharacterGrid>();
        FinishGrid(s.grid, item, style);
    });
    // Captures the document by value, since the list's entry template goes on using it after
    // Build.
    builder.AddKind("wordList", [&s, doc](RectTransform* node, const json& item) {
        s.wordList = node->gameObject()->AddComponent<WordList>();
        FinishWordList(s.wordList, item, doc);
    });
    builder.AddKind("dragDemo", [](RectTransform* node, const json& item) {
        auto* demo = node->gameObject()->AddComponent<DragDemo>();
        demo->slideSeconds = V::Size(item, "slideSeconds", demo->slideSeconds);
        demo->restSeconds = V::Size(item, "restSeconds", demo->restSeconds);
        // The pointer is the node's first item; the node itself stays active to watch for the board.
        if (GameObject* first = node->gameObject()->GetChild(0)) {
            demo->pointer = first->GetComponent<RectTransform>();
            demo->pointer->SetPivot({0.5f, 0.5f});  // its centre follows the word
            first->SetActive(false);
        }
    });
    // The text must sit on the node itself. The node also needs the name level_variant_button for
    // BindActions to find it.
    builder.AddKind("levelVariant", [](RectTransform* node, const json&) {
        auto* variant = node->gameObject()->AddComponent<LevelVariantButton>();
        variant->label = node->GetComponent<engine::Text>();
    });
    builder.Items(root, layout.value("items", json::array()));

    // Without these the level cannot be played: a bare one stands in (covering the screen), logged.
    auto standIn = [&](bool missing, const char* what, const char* item) {
        if (!missing) return;
        engine::Debug::LogError(std::string("[GameScreenLayout] The game screen's layout has no ") + what +
                                "; a bare one stands in");
        builder.Box(root->gameObject(), json::parse(item));
    };
    // The image has raycast on so that the bare grid can be hit by the pointer.
    standIn(!s.grid, "letter grid",
            R"({"kind": "grid", "name": "character_grid", "image": {"color": "#00000000", "raycast": true}})");
    standIn(!s.wordList, "word list", R"({"kind": "wordList", "name": "word_list", "canvasGroup": true})");
    standIn(!s.parts.TextOf("theme_name"), "theme label", R"({"kind": "box", "name": "theme_name", "label": {}})");
    s.themeName = s.parts.TextOf("theme_name");

    BindScreen(s, layout, style);
    BindActions(s);
    // Needed on the first build too: the items were placed by their own boxes, and only this
    // applies the boxes of the chosen layout.
    Arrange(s, *doc, chosen);
    auto* orientation = root->gameObject()->AddComponent<ScreenOrientation>();
    orientation->data = doc;
    // Stores a copy of the struct, so the fields must be filled before this point; later changes
    // to s would not reach it.
    orientation->screen = s;
    orientation->shown = chosen;
    return s;
}

std::string GameScreenLayout::LayoutFor(const json& data, bool wide) {
    // The json object iterates in key order, so "first" means alphabetical, not the order in the
    // file: of two wide layouts named landscape and wide, landscape is taken. A square canvas does
    // not count as wide.
    if (wide)
        for (const auto& [name, layout] : V::Section(data, "layouts").items())
            if (Vector2 c = CanvasOf(data, name); c.x > c.y) return name;
    return V::String(data, "shown", "portrait");
}

// Can be run again on a built screen. It goes through the boxes of all layouts, not just this
// one's, because a box moved by the previous layout must return: if landscape moves the grid and
// portrait lists no boxes, going back to portrait puts the grid where its item says.
void GameScreenLayout::Arrange(const GameScreen& s, const json& data, const std::string& name) {
    engine::Canvas::SetReferenceResolution(CanvasOf(data, name));
    const json& base = ItemsOf(data, name);
    const json& boxes = V::Section(LayoutNamed(data, name), "boxes");
    // Every box some layout moves is placed: by this layout, else where its items put it.
    for (const json& layout : V::Section(data, "layouts"))
        for (const auto& entry : V::Section(layout, "boxes").items()) {
            // A box listed by several layouts is placed more than once, with the same result each
            // time. Names without a built object are skipped.
            const std::string& box = entry.key();
            RectTransform* rt = nullptr;
            if (GameObject* o = s.parts.Object(box)) rt = o->GetComponent<RectTransform>();
            if (!rt) continue;
            // Place expects an item, so the bare box value is wrapped in an object under "box".
            if (auto it = boxes.find(box); it != boxes.end()) LayoutBuilder::Place(rt, json{{"box", *it}});
            else if (const json* item = FindItem(ItemList(base), box)) LayoutBuilder::Place(rt, *item);
        }
    // Comes after the placing, because the contents have to be laid out for the new boxes.
    if (s.grid) s.grid->Relayout();
    if (s.wordList) s.wordList->Relayout();
}

}  // namespace lexigrid
