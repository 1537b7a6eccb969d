// The start-up scene "_preload": the loading screen (title, a random tip, progress bar by stage,
// "Loading ...", "v" + version) and the long-lived framework objects: the game's manager, the
// main-thread queue, the not-responding watchdog, the remote services and the content manager.
#include <nlohmann/json.hpp>

#include "content/AssetManager.h"
#include "engine/base/Color.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/DDOL.h"
#include "foundation/FrameRateController.h"
#include "framework/BatteryReport.h"
#include "framework/LexigridGameManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/MoskRemoteServices.h"
#include "framework/PreemptANRs.h"
#include "localization/LocalizationManager.h"
#include "notifications/NotificationsManager.h"

namespace {

using namespace engine;

// Gives an empty object when the read yields nothing, so each lookup in BuildPreload then lands on
// its own built-in number, text or colour and the loading screen still appears.
nlohmann::json Layout() {
    return JsonFile::ReadObject(Application::assetsPath() / "data" / "loading_screen.json", "PreloadScene",
                                "; using plain values")
        .value_or(nlohmann::json::object());
}

// Falls back when the box is no object, lacks the member or holds a non-number there. With "size":
// "big" in the title box, the title keeps its 120.
float Number(const nlohmann::json& box, const char* member, float fallback) {
    return box.is_object() && box.contains(member) && box[member].is_number() ? box[member].get<float>() : fallback;
}

// The fallback serves twice: as the text to parse when the layout lacks the member, and, parsed
// itself, as the second argument of FromHex.
Color Colour(const nlohmann::json& layout, const char* member, const char* fallback) {
    return Color::FromHex(layout.value(member, std::string(fallback)), Color::FromHex(fallback));
}

// A full-width box whose top edge lies `top` units below the canvas top.
RectTransform* Row(const std::string& name, RectTransform* parent, float top, float height) {
    // Both anchors sit on the parent's top edge and span its width, so the size's -120 means the
    // parent's width less 120, 60 on each side because the pivot is centred. On a canvas 1080
    // units wide the row is 960 wide. The y axis points up, hence the minus sign: top 620 becomes
    // y -620.
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -top});
    rt->SetSizeDelta({-120, height});
    return rt;
}

// Shared look of the screen's texts. They are no raycast targets, so they take no pointer input.
Text* Label(RectTransform* rt, const std::string& text, int size, Color color) {
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetFont("DejaVuSans");
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetWrap(true);
    label->SetRaycastTarget(false);
    return label;
}

// Builds the visible screen first and the services object after it, because the manager is handed
// pointers to the texts and bar made here.
void BuildPreload(Scene&) {
    const auto layout = Layout();
    const Color text = Colour(layout, "text", "#3b3a36");
    Canvas::SetBackgroundColor(Colour(layout, "background", "#f4efe6"));
    Canvas* canvas = Canvas::Create("LoadingScreen");
    auto* root = canvas->GetComponent<RectTransform>();

    // The reference binds to the temporary that value() returns, which keeps it alive to the end
    // of the function. The other boxes below rely on the same.
    const auto& title = layout.value("title", nlohmann::json::object());
    Label(Row("Title", root, Number(title, "top", 620), 200), title.value("text", "Lexigrid"),
          static_cast<int>(Number(title, "size", 120)), text);
    const auto& tip = layout.value("tip", nlohmann::json::object());
    // Starts empty, like the loading and version texts; the manager receives all three at the end.
    Text* tipText = Label(Row("Tip", root, Number(tip, "top", 1100), Number(tip, "height", 240)), "",
                          static_cast<int>(Number(tip, "size", 44)), text);

    const auto& bar = layout.value("bar", nlohmann::json::object());
    RectTransform* barBackground = RectTransform::Create("ProgressBarBackground", root);
    // Both anchors are the top left corner, so the size below is absolute, unlike in Row. With the
    // defaults the bar runs from 190 to 890, which centres it on a 1080-unit canvas.
    barBackground->SetAnchors({0, 1}, {0, 1});
    barBackground->SetPivot({0, 1});
    barBackground->SetAnchoredPosition({Number(bar, "left", 190), -Number(bar, "top", 1420)});
    barBackground->SetSizeDelta({Number(bar, "width", 700), Number(bar, "height", 36)});
    barBackground->gameObject()->AddComponent<Image>()->SetColor(Colour(layout, "barBackground", "#d9d2c5"));
    RectTransform* barFill = RectTransform::Create("ProgressBarPercent", barBackground);
    barFill->SetAnchors({0, 1}, {0, 1});
    barFill->SetPivot({0, 1});
    // Starts with no width. The pivot is on the left edge, so widening the fill makes it grow to
    // the right inside the background, its parent. The height repeats the background's member and
    // fallback; change both together.
    barFill->SetSizeDelta({0, Number(bar, "height", 36)});
    barFill->gameObject()->AddComponent<Image>()->SetColor(Colour(layout, "barFill", "#e8505b"));

    const auto& loading = layout.value("loading", nlohmann::json::object());
    Text* loadingText = Label(Row("Loading", root, Number(loading, "top", 1480), 60), "",
                              static_cast<int>(Number(loading, "size", 40)), text);
    const auto& version = layout.value("version", nlohmann::json::object());
    Text* versionText = Label(Row("Version", root, Number(version, "top", 1820), 50), "",
                              static_cast<int>(Number(version, "size", 32)), text);

    GameObject* services = GameObject::Create("MoskGameManager");
    services->AddComponent<StandardModule::DDOL>()->uniqueTagForThisDDOL = "MoskGameManager";
    services->SetTag("MoskGameManager");
    services->AddComponent<StandardModule::Utils::MainThreadDispatcher>();
    services->AddComponent<StandardModule::PreemptANRs>();
    services->AddComponent<StandardModule::MoskRemoteServices>();
    services->AddComponent<StandardModule::AssetManager>();
    services->AddComponent<StandardModule::LocalizationManager>();
    services->AddComponent<StandardModule::FrameRateController>()->LoadSettings(
        StandardModule::FrameRateController::SettingsFile());
    StandardModule::BatteryReport::Install();
    services->AddComponent<StandardModule::NotificationsManager>();  // before the manager, which takes it
    // Added last, when the other components are already on the object. Its fields are filled after
    // AddComponent returns, so code run inside that call can't see them yet.
    auto* manager = services->AddComponent<lexigrid::MoskGameManager>();
    manager->TipText = tipText;
    manager->VersionText = versionText;
    manager->LoadingText = loadingText;
    manager->ProgressBarBackground = barBackground;
    manager->ProgressBarPercent = barFill;
}

// The comma expression exists to run AddScene during static initialisation; the value true only
// gives the variable something to hold. BuildPreload itself is only handed over here, not called.
[[maybe_unused]] const bool registered = (SceneManager::AddScene("_preload", BuildPreload), true);

}  // namespace
