#include "play/DebugPanel.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include "daily/DailyChallengeController.h"

#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Button.h"
#include "engine/input/EventSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/FrameRateController.h"
#include "framework/RemoteConfigFields.h"
#include "framework/RemoteValues.h"
#include "framework/TrustedClock.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"

namespace lexigrid {

bool DebugPanel::enabled = false;

namespace {

using engine::Color;
using engine::RectTransform;

constexpr float kRowHeight = 90, kTop = 130, kValuesHeight = 560;

std::string LayerName(StandardModule::RemoteValues::Layer layer) {
    using L = StandardModule::RemoteValues::Layer;
    switch (layer) {
        case L::DebugOverride:
            return "debug";
        case L::Remote:
            return "remote";
        case L::DeploymentDefault:
            return "deployment";
        case L::RegisteredDefault:
            return "default";
        case L::CallerDefault:
            break;
    }
    return "caller";
}

std::string Shown(const nlohmann::json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    return text.size() > 18 ? text.substr(0, 15) + "..." : text;  // a line holds the longest key
}

const nlohmann::json& PanelData() {
    static const nlohmann::json data =
        engine::JsonFile::ReadObject(engine::Application::assetsPath() / "data" / "debug_panel.json", "DebugPanel",
                                     "; no experiments to override")
            .value_or(nlohmann::json::object());
    return data;
}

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
    t->SetRaycastTarget(false);
    return t;
}

void AddButton(RectTransform* row, const std::string& text, float x, float w, std::function<void()> press) {
    RectTransform* rt = Area("button " + text, row, x, 5, w, kRowHeight - 10);
    auto* back = rt->gameObject()->AddComponent<engine::Image>();
    back->SetColor(Color::FromBytes(70, 90, 140));
    back->SetSprite(engine::Sprite::RoundedRect({100, 64}, 16));
    back->SetType(engine::ImageType::Sliced);
    back->SetRaycastTarget(true);
    RectTransform* label = RectTransform::Create("label", rt);
    label->Stretch();
    Label(label, text)->SetAlignment(engine::TextAnchor::MiddleCenter);
    rt->gameObject()->AddComponent<engine::Button>()->onClick.AddListener(std::move(press));
}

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
    auto* debug = root->gameObject()->AddComponent<DebugPanel>();

    RectTransform* panel = Area("debug_panel", root, 20, kTop, 1040, 6 * kRowHeight + 30 + kValuesHeight);
    auto* back = panel->gameObject()->AddComponent<engine::Image>();
    back->SetColor(Color::FromBytes(20, 24, 36).WithAlpha(0.9f));
    back->SetRaycastTarget(true);  // the game below takes no presses meant for the panel
    debug->panel = panel->gameObject();
    debug->frameLabel = Label(Area("frame", panel, 20, 15, 1000, kRowHeight), "");

    RectTransform* level = Area("level", panel, 20, 15 + kRowHeight, 1000, kRowHeight);
    debug->levelLabel = Label(Area("label", level, 0, 0, 260, kRowHeight), "");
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
                {"+1 d", [debug] { debug->ShiftClock(86400); }},
                {"Sys", [debug] { debug->ToggleSystemTime(); }}});

    // The experiment's name, value and layer take a row of their own: names are long.
    debug->experimentLabel = Label(Area("experiment", panel, 20, 15 + 3 * kRowHeight, 1000, kRowHeight), "");
    RectTransform* override = Area("override", panel, 20, 15 + 4 * kRowHeight, 1000, kRowHeight);
    AddButtons(override, 0,
               {{"<", [debug] { debug->StepExperiment(-1); }},
                {">", [debug] { debug->StepExperiment(1); }},
                {"-", [debug] { debug->OverrideExperiment(-1); }},
                {"+", [debug] { debug->OverrideExperiment(1); }},
                {"Clear", [debug] { debug->ClearOverride(); }},
                {"Store", [debug] { debug->StoreOverrides(); }}});

    RectTransform* values = Area("values", panel, 20, 15 + 5 * kRowHeight, 1000, kRowHeight + kValuesHeight);
    debug->valuesTitle = Label(Area("label", values, 0, 0, 500, kRowHeight), "");
    AddButtons(values, 510, {{"Page", [debug] { debug->NextValuesPage(); }}});
    debug->valuesLabel = Label(Area("list", values, 0, kRowHeight, 1000, kValuesHeight), "");
    debug->valuesLabel->SetFontSize(24);
    debug->valuesLabel->SetAlignment(engine::TextAnchor::UpperLeft);

    const nlohmann::json& data = PanelData();
    if (auto it = data.find("experiments"); it != data.end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) debug->experiments.push_back(name.get<std::string>());
    debug->valuesPerPage = std::clamp<size_t>(data.value("valuesPerPage", 12), 1, 14);
    LoadStoredOverrides();
    panel->gameObject()->SetActive(false);
    return debug;
}

void DebugPanel::Start() {
    levelToJump = std::max(1, Prefs::unlockedLevel());
    Refresh();
    StartRoutine(RefreshFrameText());
}

void DebugPanel::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F12)) Toggle();
}

void DebugPanel::Toggle() {
    if (engine::GameObject* p = panel.get()) p->SetActive(!p->activeSelf());
    Refresh();
}

bool DebugPanel::isShown() const { return panel && panel->activeSelf(); }

void DebugPanel::StepLevel(int by) {
    levelToJump = std::clamp(levelToJump + by, 1, 100000);
    Refresh();
}

void DebugPanel::JumpToLevel() {
    LexigridController* c = LexigridController::Current();
    if (!c || c->level.ActiveBoardState == BoardState::Generating) return;
    c->StartDebugLevel(levelToJump, c->IsTimedMode() ? GameType::Timed : GameType::Normal, c->IsTimedMode());
}

void DebugPanel::KeepLevel() {
    Prefs::SetUnlockedLevel(levelToJump);
    if (LexigridController* c = LexigridController::Current()) c->KeepDebugLevel();
    Refresh();
}

void DebugPanel::ShiftClock(int64_t seconds) {
    using StandardModule::TrustedClock;
    TrustedClock::SetDebugShiftSeconds(TrustedClock::debugShiftSeconds() + seconds);
    // The daily challenge looks at the moved clock at once, as a launch at that time would.
    StandardModule::DailyChallengeController::Instance()->CheckForTodaysDailyChallenge();
    Refresh();
}

void DebugPanel::ToggleSystemTime() {
    using StandardModule::DailyChallengeController;
    const bool on = engine::PlayerPrefs::GetInt(DailyChallengeController::KEY_DEBUG_USE_SYSTEM_TIME, 0) == 1;
    engine::PlayerPrefs::SetInt(DailyChallengeController::KEY_DEBUG_USE_SYSTEM_TIME, on ? 0 : 1);
    engine::PlayerPrefs::Save();
    DailyChallengeController::Instance()->CheckForTodaysDailyChallenge();
    Refresh();
}

void DebugPanel::StepExperiment(int by) {
    if (experiments.empty()) return;
    const auto n = static_cast<int>(experiments.size());
    experimentIndex = static_cast<size_t>(((static_cast<int>(experimentIndex) + by) % n + n) % n);
    Refresh();
}

void DebugPanel::OverrideExperiment(int by) {
    if (experimentIndex >= experiments.size()) return;
    const std::string& name = experiments[experimentIndex];
    StandardModule::RemoteValues::DebugOverrides().Set(name, StandardModule::RemoteValues::Experiment(name) + by);
    Refresh();
}

void DebugPanel::ClearOverride() {
    if (experimentIndex < experiments.size())
        StandardModule::RemoteValues::DebugOverrides().Remove(experiments[experimentIndex]);
    Refresh();
}

void DebugPanel::StoreOverrides() {
    nlohmann::json stored = nlohmann::json::object();
    for (const std::string& name : experiments)
        if (auto value = StandardModule::RemoteValues::DebugOverrides().Find(name)) stored[name] = *value;
    engine::PlayerPrefs::SetString(KEY_EXPERIMENT_OVERRIDES, stored.dump());
    engine::PlayerPrefs::Save();
    Refresh();
}

void DebugPanel::LoadStoredOverrides() {
    const auto stored =
        nlohmann::json::parse(engine::PlayerPrefs::GetString(KEY_EXPERIMENT_OVERRIDES, "{}"), nullptr, false);
    if (!stored.is_object()) return;
    for (const auto& [name, value] : stored.items())
        if (value.is_number_integer()) StandardModule::RemoteValues::DebugOverrides().Set(name, value);
}

std::string DebugPanel::ExperimentText() const {
    if (experimentIndex >= experiments.size()) return "No experiments";
    const std::string& name = experiments[experimentIndex];
    const auto reading = StandardModule::RemoteValues::ReadExperiment(name);
    return name + " = " + std::to_string(StandardModule::RemoteValues::Experiment(name)) + " (" +
           LayerName(reading.layer) + ")";
}

std::vector<std::string> DebugPanel::RemoteKeys() {
    StandardModule::RemoteConfigFields fields;
    fields.LoadSection("framework");
    fields.LoadSection("game");
    std::vector<std::string> keys;
    for (const char* section : {"framework", "game"})
        for (const auto& key : fields.keys(section)) keys.push_back(key.key);
    return keys;
}

void DebugPanel::NextValuesPage() {
    const size_t pages = (RemoteKeys().size() + valuesPerPage - 1) / valuesPerPage;
    valuesPage = pages ? (valuesPage + 1) % pages : 0;
    Refresh();
}

std::string DebugPanel::ValuesText() const {
    const std::vector<std::string> keys = RemoteKeys();
    std::string text;
    for (size_t i = valuesPage * valuesPerPage; i < keys.size() && i < (valuesPage + 1) * valuesPerPage; ++i) {
        const auto reading = StandardModule::RemoteValues::Read(keys[i], nullptr);
        text += keys[i] + " = " + Shown(reading.value) + " (" + LayerName(reading.layer) + ")\n";
    }
    return text;
}

std::string DebugPanel::FrameText() {
    const auto* governor = StandardModule::FrameRateController::Instance();
    const float frame = governor ? governor->last60frameTimes.back() : 0;
    char text[64];
    std::snprintf(text, sizeof text, "Frame %.1f ms, %.1f fps", frame * 1000.0,
                  StandardModule::FrameRateController::CurrentFrameRate());
    return text;
}

std::string DebugPanel::StatusText() {
    const bool system =
        engine::PlayerPrefs::GetInt(StandardModule::DailyChallengeController::KEY_DEBUG_USE_SYSTEM_TIME, 0) == 1;
    return FrameText() + (system ? "    Daily: system clock" : "");
}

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
    if (auto* t = frameLabel.get()) t->SetText(StatusText());
    if (auto* t = experimentLabel.get()) t->SetText(ExperimentText());
    if (!isShown()) return;  // the values list is read only while it can be seen
    const size_t pages = (RemoteKeys().size() + valuesPerPage - 1) / valuesPerPage;
    if (auto* t = valuesTitle.get())
        t->SetText("Remote values " + std::to_string(valuesPage + 1) + "/" + std::to_string(pages));
    if (auto* t = valuesLabel.get()) t->SetText(ValuesText());
}

// Twice a second while shown: often enough to read, and an idle game stays nearly idle.
engine::Routine DebugPanel::RefreshFrameText() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{0.5};
        if (isShown())
            if (auto* t = frameLabel.get()) t->SetText(StatusText());
    }
}

}  // namespace lexigrid
