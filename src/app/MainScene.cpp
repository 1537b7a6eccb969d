#include "app/MainScene.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/BannerRoom.h"
#include "ads/GameAdManager.h"
#include "engine/animation/Animator.h"
#include "engine/base/AnimationCurve.h"
#include "engine/base/Debug.h"
#include "engine/base/JobSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "framework/LexigridGameManager.h"
#include "play/CharacterGrid.h"
#include "play/DialogController.h"
#include "play/DialogTemplates.h"
#include "play/GridKeyboardControl.h"
#include "play/LevelVariantButton.h"
#include "play/LexigridController.h"
#include "play/OnAppPause.h"
#include "play/ThemeController.h"
#include "play/TopBar.h"
#include "play/UIGameScreen.h"
#include "play/UIScreenController.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "play/WordListLayoutGroup.h"
#include "play/WordPreview.h"
#include "words/LexigridData.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordContentHooks.h"

namespace lexigrid {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using nlohmann::json;

json LoadSceneData() {
    auto path = engine::Application::assetsPath() / "data" / "game_scene.json";
    std::ifstream in(path);
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Debug::LogError("[MainScene] Could not read " + path.string() + "; using plain values");
        return json::object();
    }
    return doc;
}

const json& At(const json& j, const char* key) {
    static const json empty = json::object();
    auto it = j.find(key);
    return it == j.end() ? empty : *it;
}

float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string Str(const json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

Color Hex(const json& palette, const char* key, const char* fallback) {
    return Color::FromHex(Str(palette, key, fallback), Color::FromHex(fallback));
}

Vector2 Vec(const json& j, const char* key, Vector2 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// A box [left, top, width, height] measured from the parent's top-left corner, y downwards.
RectTransform* Box(const std::string& name, RectTransform* parent, const json& layout, const char* key,
                   std::array<float, 4> fallback) {
    auto it = layout.find(key);
    if (it != layout.end() && it->is_array() && it->size() == 4)
        for (size_t i = 0; i < 4; ++i)
            if ((*it)[i].is_number()) fallback[i] = (*it)[i].get<float>();
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({fallback[0], -fallback[1]});
    rt->SetSizeDelta({fallback[2], fallback[3]});
    return rt;
}

engine::Text* Label(RectTransform* rt, const std::string& text, int size, Color colour, const std::string& font,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(colour);
    t->SetFont(font);
    t->SetAlignment(alignment);
    t->SetRaycastTarget(false);
    return t;
}

engine::Image* Fill(RectTransform* rt, Color colour, std::shared_ptr<const engine::Sprite> sprite = nullptr,
                    engine::ImageType type = engine::ImageType::Simple, bool raycast = false) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(colour);
    image->SetSprite(std::move(sprite));
    image->SetType(type);
    image->SetRaycastTarget(raycast);
    return image;
}

struct Palette {
    Color background, accent, panel, text, textMuted, entry, entryText, progressBack, progressFill, clock, button,
        buttonText;
};

Palette ReadPalette(const json& p, bool dark) {
    Palette c;
    c.background = Hex(p, "background", dark ? "#151922" : "#eef1f6");
    c.accent = Hex(p, "accent", dark ? "#2a3140" : "#dde4ef");
    c.panel = Hex(p, "panel", dark ? "#222834" : "#ffffff");
    c.text = Hex(p, "text", dark ? "#e9edf5" : "#1d2433");
    c.textMuted = Hex(p, "textMuted", dark ? "#b3bccc" : "#4f586b");
    c.entry = Hex(p, "entry", "#ffffff");
    c.entryText = Hex(p, "entryText", "#1d2433");
    c.progressBack = Hex(p, "progressBack", "#d3dbe8");
    c.progressFill = Hex(p, "progressFill", "#3b6fe0");
    c.clock = Hex(p, "clock", "#c0392b");
    c.button = Hex(p, "button", "#3b6fe0");
    c.buttonText = Hex(p, "buttonText", "#ffffff");
    return c;
}

// A word-list entry: a rounded background, a fill that sweeps across when found, the word on top.
engine::GameObject* MakeWordListItem(engine::GameObject* parent, const json& list, Color entryText) {
    float height = Num(list, "entryHeight", 78);
    std::string font = Str(list, "font", "DejaVuSans-Bold");
    int fontSize = static_cast<int>(Num(list, "fontSize", 40));
    RectTransform* root = RectTransform::Create("word_list_item", parent);
    root->SetSizeDelta({200, height});
    auto* element = root->gameObject()->AddComponent<engine::LayoutElement>();
    element->SetPreferredHeight(height);
    element->SetPreferredWidth(200);
    auto* item = root->gameObject()->AddComponent<WordListItem>();
    auto sprite = engine::Sprite::RoundedRect({100, 100}, height * 0.3f);
    item->baseImage = Fill(root, Color::White(), sprite, engine::ImageType::Sliced);
    RectTransform* fillRt = RectTransform::Create("fill", root);
    fillRt->Stretch();
    auto* fill = Fill(fillRt, Color::Clear(), sprite, engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    item->fillImage = fill;
    RectTransform* textRt = RectTransform::Create("word_text", root);
    textRt->Stretch();
    item->wordText = Label(textRt, "", fontSize, entryText, font);
    item->animLength = Num(list, "animLength", 1);
    std::vector<engine::AnimationCurve::Key> keys;
    if (auto it = list.find("scaleCurve"); it != list.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                keys.push_back({k[0].get<float>(), k[1].get<float>()});
    if (!keys.empty()) item->scaleCurve = engine::AnimationCurve(keys);
    return root->gameObject();
}

void Build(engine::Scene&) {
    json data = LoadSceneData();
    const json& layout = At(data, "layout");
    const json& palettes = At(data, "palettes");
    Palette light = ReadPalette(At(palettes, "light"), false), dark = ReadPalette(At(palettes, "dark"), true);

    OnAppPause::Ensure();
    GameAdManager::Instance();  // kept across scenes; the level and resume interstitials ask it
    // Experiment and remote values come from the start-up manager when it runs (never made here),
    // unless the command line or a test has set its own.
    if (!LexigridController::experimentIntSource)
        LexigridController::experimentIntSource = [](const std::string& name, int fallback) {
            auto* manager = engine::FindObjectOfType<MoskGameManager>();
            return manager ? manager->GetExperimentValue(name, fallback) : fallback;
        };
    if (!LexigridController::remoteIntSource)
        LexigridController::remoteIntSource = [](const std::string& name, int fallback) {
            auto* manager = engine::FindObjectOfType<MoskGameManager>();
            return manager && name == "cameraTest" ? manager->cameraTest : fallback;
        };
    // Loaded without the start-up scene, nothing else waits for the parsing jobs: the controller does.
    auto pending = std::make_shared<std::vector<engine::JobHandle>>();
    if (!engine::SceneManager::HasScene("_preload"))
        WordContentHooks::SetJobWaiter([pending](const engine::JobHandle& job) { pending->push_back(job); });
    // Word content first: its Awake starts the parsing jobs the first level waits for.
    engine::GameObject::Create("LexigridData")->AddComponent<LexigridData>();
    if (!engine::FindObjectOfType<StandardModule::AudioManager>()) {
        auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<StandardModule::AudioManager>();
        audio->LoadDefaultAudioFiles();
    }

    engine::Canvas* canvas = engine::Canvas::Create("game_canvas");
    RectTransform* root = canvas->GetComponent<RectTransform>();
    auto* screens = root->gameObject()->AddComponent<UIScreenController>();

    RectTransform* screenRt = RectTransform::Create("game_screen", root);
    screenRt->Stretch();
    screenRt->gameObject()->AddComponent<BannerRoom>();  // the screen leaves the banner its room
    auto* gameScreen = screenRt->gameObject()->AddComponent<UIGameScreen>();
    gameScreen->id = "game";
    screens->screens.emplace_back(gameScreen);

    RectTransform* bg = RectTransform::Create("gameplay_bg", screenRt);
    bg->Stretch();
    auto* gameplayBG = Fill(bg, light.background);

    // Top bar.
    const std::string boldFont = "DejaVuSans-Bold", font = "DejaVuSans";
    RectTransform* bar = Box("top_bar", screenRt, layout, "topBar", {40, 40, 1000, 190});
    auto* topBar = bar->gameObject()->AddComponent<TopBar>();
    topBar->categoryNameText = Label(Box("category_name", bar, layout, "title", {0, 0, 600, 90}), "", 64, light.text,
                                     boldFont, engine::TextAnchor::MiddleLeft);
    topBar->wordsFoundText = Label(Box("words_found", bar, layout, "found", {0, 95, 600, 60}), "Loading Board", 40,
                                   light.textMuted, font, engine::TextAnchor::MiddleLeft);
    topBar->timeLeftText = Label(Box("time_left", bar, layout, "clock", {600, 78, 400, 84}), "0:00", 84, light.clock,
                                 boldFont, engine::TextAnchor::MiddleRight);
    RectTransform* progress = Box("progress", bar, layout, "progress", {0, 165, 1000, 22});
    auto* progressBack =
        Fill(progress, light.progressBack, engine::Sprite::RoundedBar({100, 22}), engine::ImageType::Sliced);
    RectTransform* progressFillRt = RectTransform::Create("progress_fill", progress);
    progressFillRt->Stretch();
    auto* progressFill =
        Fill(progressFillRt, light.progressFill, engine::Sprite::RoundedBar({1000, 22}), engine::ImageType::Filled);
    progressFill->SetFillAmount(0);
    topBar->progressBarFill = progressFill;
    topBar->progressFillSpeed = Num(At(data, "topBar"), "progressFillSpeed", topBar->progressFillSpeed);

    // Settings button: opens the settings dialog.
    RectTransform* settingsRt = Box("settings_button", bar, layout, "settings", {820, 0, 180, 70});
    Fill(settingsRt, light.button, engine::Sprite::RoundedRect({100, 64}, 20), engine::ImageType::Sliced, true);
    RectTransform* settingsLabel = RectTransform::Create("label", settingsRt);
    settingsLabel->Stretch();
    Label(settingsLabel, "Settings", 32, light.buttonText, boldFont);
    settingsRt->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([] {
        if (DialogController* d = DialogController::instance())
            d->ShowDialog(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    });

    // Theme label and word preview.
    auto* theme =
        Label(Box("theme_name", screenRt, layout, "theme", {40, 250, 1000, 70}), "", 48, light.text, boldFont);
    RectTransform* previewRt = Box("word_preview", screenRt, layout, "preview", {240, 330, 600, 96});
    auto* preview = previewRt->gameObject()->AddComponent<WordPreview>();
    RectTransform* previewContainer = RectTransform::Create("text_container", previewRt);
    previewContainer->Stretch();
    previewContainer->gameObject()->AddComponent<engine::CanvasGroup>();
    const json& previewData = At(data, "preview");
    auto* previewBack =
        Fill(previewContainer, light.accent, engine::Sprite::RoundedRect({100, 96}, 40), engine::ImageType::Sliced);
    RectTransform* previewTextRt = RectTransform::Create("preview_text", previewContainer);
    previewTextRt->Stretch();
    preview->previewText =
        Label(previewTextRt, "", static_cast<int>(Num(previewData, "fontSize", 56)), light.text, boldFont);
    preview->textContainer = previewContainer->gameObject();
    preview->maxPitch = Num(previewData, "maxPitch", 2);
    previewContainer->gameObject()->SetActive(false);
    if (auto controller = engine::AnimatorController::Load(Str(At(data, "animations"), "preview", "word_preview"))) {
        auto* animator = previewContainer->gameObject()->AddComponent<engine::Animator>();
        animator->SetController(controller);
        preview->previewAnimator = animator;
    }

    // The letter grid in its panel.
    const json& g = At(data, "grid");
    RectTransform* panel = Box("grid_panel", screenRt, layout, "gridPanel", {40, 440, 1000, 1000});
    auto* panelImage = Fill(panel, light.panel, engine::Sprite::RoundedRect({100, 100}, 30), engine::ImageType::Sliced);
    RectTransform* boundaryRt = RectTransform::Create("timed_mode_grid_boundary", panel);
    boundaryRt->Stretch({-8, -8}, {8, 8});
    // A filled image is stretched, not sliced: its sprite has the frame's own size, so the corners keep their radius.
    const Vector2 boundarySize = panel->sizeDelta() + Vector2{16, 16};
    auto* boundary = Fill(boundaryRt, light.clock.WithAlpha(0.55f), engine::Sprite::RoundedRect(boundarySize, 36),
                          engine::ImageType::Filled);
    boundary->SetFillMethod(engine::FillMethod::Radial360);
    boundaryRt->gameObject()->SetSiblingIndex(0);
    RectTransform* panelFace = RectTransform::Create("grid_face", panel);
    panelFace->Stretch();
    auto* panelFaceImage =
        Fill(panelFace, light.panel, engine::Sprite::RoundedRect({100, 100}, 30), engine::ImageType::Sliced);
    float inset = Num(layout, "gridInset", 14);
    RectTransform* gridRt = RectTransform::Create("character_grid", panel);
    gridRt->Stretch({inset, inset}, {-inset, -inset});
    Fill(gridRt, Color::Clear(), nullptr, engine::ImageType::Simple, true);  // catches the pointer
    auto* grid = gridRt->gameObject()->AddComponent<CharacterGrid>();
    grid->maxCellSize = Num(g, "maxCellSize", 150);
    grid->spacing = Vec(g, "spacing", {6, 6});
    if (auto it = g.find("padding"); it != g.end() && it->is_array() && it->size() == 4)
        grid->padding = {(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(), (*it)[3].get<int>()};
    grid->letterFont = Str(g, "letterFont", "DejaVuSans-Bold");
    grid->letterFontSize = static_cast<int32_t>(Num(g, "letterFontSize", 64));
    grid->letterOffsetInCell = Vec(g, "letterOffsetInCell", {0, 0});
    grid->highlightExtraSize = Num(g, "highlightExtraSize", -14);
    std::string type = Str(g, "highlightType", "Custom");
    grid->highlightType = type == "Random"  ? HighlightType::Random
                          : type == "Range" ? HighlightType::Range
                                            : HighlightType::Custom;
    const json& bounds = At(g, "colourBounds");
    auto bound = [&](const char* key, int32_t& lo, int32_t& hi) {
        Vector2 v = Vec(bounds, key, {0, 255});
        lo = static_cast<int32_t>(v.x);
        hi = static_cast<int32_t>(v.y);
    };
    bound("red", grid->redMin, grid->redMax);
    bound("green", grid->greenMin, grid->greenMax);
    bound("blue", grid->blueMin, grid->blueMax);
    if (auto it = data.find("highlights"); it != data.end() && it->is_array())
        for (const auto& h : *it)
            if (h.is_string()) grid->customColors.push_back(Color::FromHex(h.get<std::string>(), Color::White()));
    grid->highlightSprite = engine::Sprite::RoundedBar({200, 100});
    grid->experimentSprite = engine::Sprite::RoundedRect({200, 100}, 18);
    grid->wordPreview = preview;
    auto* keyboard = gridRt->gameObject()->AddComponent<GridKeyboardControl>();
    keyboard->grid = grid;

    auto* loading = Label(Box("loading", panel, layout, "loading", {0, 450, 1000, 100}), "Loading...", 56,
                          light.textMuted, boldFont);

    // The word bank.
    const json& listData = At(data, "wordList");
    RectTransform* bank = Box("word_bank", screenRt, layout, "wordBank", {40, 1470, 1000, 410});
    auto* bankImage = Fill(bank, light.accent, engine::Sprite::RoundedRect({100, 100}, 30), engine::ImageType::Sliced);
    float bankInset = Num(layout, "wordBankInset", 24);
    RectTransform* listRt = RectTransform::Create("word_list", bank);
    listRt->Stretch({bankInset, bankInset}, {-bankInset, -bankInset});
    listRt->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* wordList = listRt->gameObject()->AddComponent<WordList>();
    RectTransform* container = RectTransform::Create("word_list_container", listRt);
    // Centred in the bank and as large as its rows: the layout fills rows from its top-left corner.
    container->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    container->SetPivot({0.5f, 0.5f});
    container->SetSizeDelta({0, 0});
    auto* rows = container->gameObject()->AddComponent<WordListLayoutGroup>();
    rows->rows = static_cast<int32_t>(Num(listData, "rows", 3));
    rows->spacing = static_cast<int32_t>(Num(listData, "spacing", 18));
    rows->SetChildAlignment(engine::TextAnchor::UpperLeft);
    auto* fitter = container->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    wordList->wordListContainer = container;
    wordList->wordListCanvasGroup = listRt->GetComponent<engine::CanvasGroup>();
    Color entryText = light.entryText;
    wordList->wordListItemTemplate = [listData, entryText](engine::GameObject* parent) {
        return MakeWordListItem(parent, listData, entryText);
    };

    // The colours of both modes.
    auto* themeController = screenRt->gameObject()->AddComponent<ThemeController>();
    themeController->lightMode = light.background;
    themeController->lightModeAccent = light.accent;
    themeController->darkMode = dark.background;
    themeController->darkModeAccent = dark.accent;
    themeController->gameplayBG = gameplayBG;
    themeController->wordBankBG = bankImage;
    themeController->boardCharacterColor = grid;
    themeController->wordList = wordList;
    auto themed = [&](engine::Text* t, Color l, Color d) { themeController->themedTexts.push_back({t, l, d}); };
    themed(topBar->categoryNameText.get(), light.text, dark.text);
    themed(topBar->wordsFoundText.get(), light.textMuted, dark.textMuted);
    themed(topBar->timeLeftText.get(), light.clock, dark.clock);
    themed(theme, light.text, dark.text);
    themed(loading, light.textMuted, dark.textMuted);
    themed(preview->previewText.get(), light.text, dark.text);
    themeController->themedImages.push_back({previewBack, light.accent, dark.accent});
    themeController->themedImages.push_back({panelImage, light.panel, dark.panel});
    themeController->themedImages.push_back({panelFaceImage, light.panel, dark.panel});
    themeController->themedImages.push_back({progressBack, light.progressBack, dark.progressBack});
    themeController->themedImages.push_back({progressFill, light.progressFill, dark.progressFill});

    gameScreen->loadingObject = loading->gameObject();
    gameScreen->timedModeOverlayGO.emplace_back(boundaryRt->gameObject());
    gameScreen->timedModeOverlayGO.emplace_back(topBar->timeLeftText->gameObject());
    gameScreen->timedModeGridBoundaryImage = boundary;

    // The hidden level-variant switch.
    RectTransform* variantRt = Box("level_variant_button", screenRt, layout, "variant", {40, 1880, 300, 36});
    auto* variant = variantRt->gameObject()->AddComponent<LevelVariantButton>();
    variant->label = Label(variantRt, "Variant: 2", 24, light.textMuted, font);
    variantRt->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([variant] { variant->OnClick(); });

    // The controller, created after what it refers to.
    auto* controllerObject = engine::GameObject::Create("LexigridController");
    auto* controller = controllerObject->AddComponent<LexigridController>();
    controller->characterGrid = grid;
    controller->wordList = wordList;
    controller->themeNameDisplay = theme;
    controller->ThemeControl = themeController;
    gameScreen->controller = controller;
    topBar->controller = controller;
    controller->contentReady = [pending] {
        for (const auto& job : *pending)
            if (!job.IsCompleted()) return false;
        if (WordCollectionBigGroups::Loading()) return false;
        return !LexigridData::Exists() || LexigridData::Instance()->IsLoaded();
    };

    // Dialogs draw on their own canvas above the game screen.
    engine::Canvas* dialogCanvas = engine::Canvas::Create("dialog_canvas");
    dialogCanvas->SetSortingOrder(10);
    RectTransform* dialogRoot = dialogCanvas->GetComponent<RectTransform>();
    RectTransform* dialogLayer = RectTransform::Create("dialogs", dialogRoot);
    dialogLayer->Stretch();
    auto* dialogs = dialogLayer->gameObject()->AddComponent<DialogController>();
    dialogs->baseDialogs = DialogTemplates::Load();
    dialogs->gameController = controller;
}

}  // namespace

void MainScene::Register() {
    if (!engine::SceneManager::HasScene(kName)) engine::SceneManager::AddScene(kName, Build);
}

}  // namespace lexigrid
