#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Arguments.h"
#include "app/Autoplay.h"
#include "app/CommandRegistry.h"
#include "app/DataFolderClaim.h"
#include "app/MainScene.h"
#include "app/ScreenOptions.h"
#include "app/ScreenSettle.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/RemoteValues.h"
#include "framework/TrustedClock.h"
#include "localization/LocalizationManager.h"
#include "platform/headless/HeadlessPlatform.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/base/Time.h"
#include "engine/input/Button.h"
#include "platform/web/PageStorage.h"
#include "platform/web/WebCanvasPlatform.h"
#include "play/DialogController.h"
#else
#include "platform/sdl/SdlWindowPlatform.h"
#endif
#include "play/BoardSolver.h"
#include "play/DebugPanel.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"
#include "play/WordList.h"
#include "play/WordListItem.h"
#include "services/UrlOpener.h"

namespace {

const char* kUsage =
    "Usage: lexigrid play [--headless] [--frames N] [--screenshot FILE] [--size WxH]\n"
    "                     [--dark] [--timed] [--daily] [--calendar] [--autoplay]\n"
    "                     [--print-layout]\n"
    "                     [--debug] [--clock-shift DURATION]\n"
    "                     [--language CODE] [--level N] [--verbose]\n"
    "Plays the game in a resizable window: drag across letters, or use the arrow\n"
    "keys with Enter or Space; Escape cancels a selection or quits, saving the level\n"
    "in progress.\n"
    "  --headless        no window: run N frames in software, then quit as a player\n"
    "                    would (saving)\n"
    "  --frames N        headless frames to run (default 120)\n"
    "  --screenshot FILE save the last headless frame as PNG, once the screen has\n"
    "                    settled\n"
    "  --size WxH        window or picture size in pixels (default: a 540x960\n"
    "                    window, a 1080x1920 picture)\n"
    "  --dark            switch the dark colours on (stored, as the settings would)\n"
    "  --timed           play the timed game (stored, as the settings would)\n"
    "  --language CODE   show the interface in this language for this run (EN, ES,\n"
    "                    DE, RU); the stored choice stays\n"
    "  --daily           open today's daily challenge straight away\n"
    "  --calendar        open the daily challenge's calendar once the game has\n"
    "                    started\n"
    "  --autoplay        headless: find every word by dragging over it, level after\n"
    "                    level\n"
    "  --print-layout    headless: print the board, its cell centres, its words and\n"
    "                    the word bank's boxes [x, y, w, h] as JSON (canvas units,\n"
    "                    y up)\n"
    "  --debug           a tester's run: F12 shows the debug panel (frame time, any\n"
    "                    level, the clock moved by hours or days)\n"
    "  --clock-shift DURATION  with --debug: moves the trusted clock, e.g. 1d, -36h,\n"
    "                    2d12h\n"
    "  --level N         start at regular level N (stored as the progress, as\n"
    "                    finishing the levels before it would)\n"
    "  --verbose         show every log line on the terminal (the log file in the\n"
    "                    data folder always keeps them)\n";

constexpr int64_t kMostFrames = 10000000;
// Where the window was left (stored settings).
constexpr const char *kWindowX = "window_x", *kWindowY = "window_y", *kWindowWidth = "window_width",
                     *kWindowHeight = "window_height";

// Writes to standard error, which keeps standard output for the layout JSON, and returns the exit
// status so that Run can return the call directly.
int Usage(const std::string& message) {
    std::cerr << "lexigrid play: " << message << " (try --help)\n";
    return lexigrid::kUsageError;
}

// Registration comes first because the fallback loads the main scene by name.
void LoadStartScene() {
    lexigrid::MainScene::Register();
    // The start-up scene enters the main scene itself when it is there.
    engine::SceneManager::LoadScene(engine::SceneManager::HasScene("_preload") ? "_preload"
                                                                               : lexigrid::MainScene::kName);
}

// A node's box on the canvas as [x, y, w, h], (x, y) its lower-left corner (y up, like the cell centres).
nlohmann::json CanvasBox(const engine::RectTransform& node) {
    const engine::Rect r = node.rect();
    const engine::Affine2D m = node.LocalToCanvas();
    const engine::Vector2 a = m.TransformPoint(r.min()), b = m.TransformPoint(r.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The word bank's panel and the boxes of the entries shown in it.
nlohmann::json WordBankJson(const lexigrid::WordList& list) {
    nlohmann::json bank = {{"panel", nullptr}, {"chips", nlohmann::json::array()}};
    const engine::RectTransform* container = list.wordListContainer.get();
    if (const engine::RectTransform* panel = container ? container->parentRect() : nullptr)
        bank["panel"] = CanvasBox(*panel);
    for (const auto& [word, item] : list.wordListItems)
        if (item && item->gameObject()->activeInHierarchy())
            bank["chips"].push_back(CanvasBox(*item->GetComponent<engine::RectTransform>()));
    return bank;
}

// The board on screen, for checks that drive a real window: letters, cell centres, words and their cells,
// and the word bank's boxes.
std::string LayoutJson() {
    auto* c = lexigrid::LexigridController::Current();
    nlohmann::json j = nlohmann::json::object();
    if (!c || !c->level.ActiveBoard) return j.dump();
    const auto& b = *c->level.ActiveBoard;
    j["rows"] = b.rowSize;
    j["columns"] = b.columnSize;
    const engine::Vector2 canvas = engine::Canvas::referenceResolution();
    j["canvas"] = {static_cast<int>(canvas.x), static_cast<int>(canvas.y)};
    auto& cells = j["cells"] = nlohmann::json::array();
    for (int r = 0; r < b.rowSize; ++r)
        for (int col = 0; col < b.columnSize; ++col) {
            auto p = lexigrid::BoardSolver::CellCentre(*c, {r, col});
            cells.push_back(p ? nlohmann::json{p->x, p->y} : nlohmann::json{0, 0});
        }
    auto& words = j["words"] = nlohmann::json::array();
    for (const auto& p : b.wordPlacements) {
        if (!p) continue;
        const lexigrid::Position end = p->EndCell();
        words.push_back({{"word", engine::Utf16ToUtf8(p->word)},
                         {"from", {p->startingPosition.row, p->startingPosition.col}},
                         {"to", {end.row, end.col}}});
    }
    if (const lexigrid::WordList* list = c->wordList.get()) j["wordBank"] = WordBankJson(*list);
    return j.dump();
}

#ifndef __EMSCRIPTEN__
// The window's place as the player left it (stored settings), if one was stored.
std::optional<platform::WindowBox> RememberedWindow() {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(kWindowWidth) || !PlayerPrefs::HasKey(kWindowHeight)) return std::nullopt;
    return platform::WindowBox{PlayerPrefs::GetInt(kWindowX, 0), PlayerPrefs::GetInt(kWindowY, 0),
                               PlayerPrefs::GetInt(kWindowWidth, 0), PlayerPrefs::GetInt(kWindowHeight, 0)};
}

void RememberWindow(const platform::WindowBox& box) {
    engine::PlayerPrefs::SetInt(kWindowX, box.x);
    engine::PlayerPrefs::SetInt(kWindowY, box.y);
    engine::PlayerPrefs::SetInt(kWindowWidth, box.width);
    engine::PlayerPrefs::SetInt(kWindowHeight, box.height);
}
#endif

// Until the game screen is up (start-up still loading) or while a board is being made.
bool WaitingForWorkers() {
    auto* c = lexigrid::LexigridController::Current();
    return !c || c->level.ActiveBoardState == lexigrid::BoardState::Generating;
}

// The frames after the last counted one, before a screenshot: the player stops, and frames run until the
// screen has been at rest for half a second (delayed animations start within that), for a few seconds at most.
void Settle() {
    constexpr int kQuietFrames = 30, kMostFrames = 360;
    for (int f = 0, quiet = 0; f < kMostFrames && quiet < kQuietFrames && !engine::Application::IsQuitRequested();
         ++f) {
        engine::FrameLoop::AdvanceClock(1.0 / 60);
        engine::FrameLoop::Step();
        quiet = lexigrid::ScreenSettle::AtRest() && !WaitingForWorkers() ? quiet + 1 : 0;
    }
}

#ifdef __EMSCRIPTEN__
platform::WebCanvasPlatform* page = nullptr;
// Each frame's milliseconds and repainted pixels since the page last asked (lexigrid_frame_stats).
std::vector<std::pair<double, int64_t>> frameStats;

void PageFrame() {
    const double start = emscripten_get_now();
    engine::FrameLoop::Step();
    if (frameStats.size() < 100000)
        frameStats.emplace_back(emscripten_get_now() - start, page->renderer().repaintedPixels());
    platform::PageStorage::FlushIfDue(engine::Time::realtimeSinceStartup());
}

// In the browser: the page's canvas, one frame per animation frame. The page goes on after main returns, and
// so does the platform.
int RunInPage() {
    page = new platform::WebCanvasPlatform();
    engine::Application::OpenLogFile();
    engine::FrameLoop::SetPlatform(page);
    LoadStartScene();
    emscripten_set_main_loop(PageFrame, 0, false);
    return 0;
}
#endif

int Run(const std::vector<std::string>& args) {
    lexigrid::ScreenOptions screen(120, kMostFrames);
    bool timed = false, autoplay = false, verbose = false;
    std::string language;
    std::optional<int32_t> level;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (auto taken = screen.Take(args, i)) {
            if (!taken->empty()) return Usage(*taken);
        } else if (a == "--timed") timed = true;
        else if (a == "--daily") lexigrid::LexigridController::openDailyChallengeAtStart = true;
        else if (a == "--calendar") lexigrid::LexigridController::openCalendarAtStart = true;
        else if (a == "--debug") lexigrid::DebugPanel::enabled = true;
        else if (a == "--clock-shift") {
            const auto shift = i + 1 < args.size() ? lexigrid::Arguments::DurationSeconds(args[i + 1]) : std::nullopt;
            if (!shift) return Usage("--clock-shift needs a duration such as 1d, -36h or 2d12h");
            StandardModule::TrustedClock::SetDebugShiftSeconds(*shift);
            ++i;
        } else if (a == "--autoplay") autoplay = true;
        else if (a == "--language" && i + 1 < args.size()) language = args[++i];
        else if (a == "--verbose") verbose = true;
        else if (a == "--level") {
            const auto n = i + 1 < args.size() ? lexigrid::Arguments::WholeNumber(args[++i], 1, 1000000) : std::nullopt;
            if (!n) return Usage("--level needs a level number from 1 to 1000000");
            level = static_cast<int32_t>(*n);
        } else return Usage("unknown option '" + a + "'");
    }
    const bool headless = screen.headless, dark = screen.dark, printLayout = screen.printLayout;
    const std::string& screenshot = screen.screenshot;
    const int width = screen.width, height = screen.height, frames = screen.frames;
    if (!screenshot.empty() && !headless) return Usage("--screenshot needs --headless");
    if ((autoplay || printLayout) && !headless) return Usage("--autoplay and --print-layout need --headless");
    // A moved clock is a tester's tool: normal play keeps the trusted time.
    if (StandardModule::TrustedClock::debugShiftSeconds() != 0 && !lexigrid::DebugPanel::enabled)
        return Usage("--clock-shift needs --debug");
    // The log file keeps every line; the terminal only what the player needs, unless all is asked for.
    engine::Debug::SetQuietTerminal(!verbose);
    if (verbose) engine::Debug::SetEchoLevel(engine::LogType::Log);
    // Before anything is written there (the settings below, the log, the save).
    if (int status = lexigrid::ClaimDataFolder("play")) return status;
    if (!language.empty()) StandardModule::LocalizationManager::SetLanguageOverride(language);
    if (dark) engine::PlayerPrefs::SetInt(lexigrid::LexigridController::KEY_DARK_MODE, 1);
    // Level N follows N - 1 finished ones.
    if (level) lexigrid::Prefs::SetUnlockedLevel(*level - 1);
    if (timed) {
        engine::PlayerPrefs::SetInt(lexigrid::LexigridController::KEY_TIMED_MODE, 1);
        // The timed game is an experiment; asked for by name, it is on for this run.
        StandardModule::RemoteValues::DebugOverrides().Set("IsTimedModeEnabled", 1);
    }

    if (headless) {
        // A headless run launches no outside program: an accepted rating would open a browser.
        services::UrlOpener::SetInstance(std::make_shared<services::LoggedUrlOpener>());
        platform::HeadlessPlatform::Options o;
        if (width) {
            o.width = width;
            o.height = height;
        }
        platform::HeadlessPlatform platform(o);
        engine::Application::OpenLogFile();
        engine::FrameLoop::UseManualClock(true);
        engine::FrameLoop::SetPlatform(&platform);
        LoadStartScene();
        lexigrid::Autoplay player(platform);
        // Start-up jobs and boards are made on worker threads in real time. Frames spent waiting for them are
        // not counted, so N frames mean the same play however busy the machine is; the wait is bounded.
        const auto waitLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int f = 0; f < frames && !engine::Application::IsQuitRequested();) {
            const bool waiting = WaitingForWorkers() && std::chrono::steady_clock::now() < waitLimit;
            if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (autoplay) player.BeforeFrame();
            engine::FrameLoop::AdvanceClock(1.0 / 60);
            engine::FrameLoop::Step();
            if (!waiting) ++f;
        }
        if (!screenshot.empty()) Settle();
        int status = 0;
        if (printLayout) std::cout << LayoutJson() << "\n";
        if (!screenshot.empty()) {
            platform.RenderNow();
            if (platform.SaveScreenshot(screenshot)) std::cout << "Saved " << screenshot << "\n";
            else status = 1;
        }
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::SetPlatform(nullptr);
        return status;
    }

#ifdef __EMSCRIPTEN__
    return RunInPage();
#else
    platform::SdlWindowPlatform window;
    platform::SdlWindowPlatform::Options o;
    o.title = "Lexigrid";
    if (width) {
        o.width = width;
        o.height = height;
    }
    o.noDisplayHint = "without one, try: lexigrid play --headless --screenshot out.png";
    // A size asked for wins over the remembered place.
    if (!width) o.remembered = RememberedWindow();
    o.placed = RememberWindow;
    if (!window.Open(o)) return 1;
    engine::FrameLoop::SetPlatform(&window);
    engine::FrameLoop::SetTargetFrameRate(60);
    LoadStartScene();
    engine::FrameLoop::Run();
    engine::FrameLoop::SetPlatform(nullptr);
    return 0;
#endif
}

lexigrid::CommandRegistration registration("play", Run);

}  // namespace

#ifdef __EMSCRIPTEN__
// The board on screen for the page's tests (LayoutJson), with the words found, the unlocked level and the
// dialog shown (its name and first button's centre, once it is at rest); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lexigrid_layout() {
    static std::string layout;
    nlohmann::json j = nlohmann::json::parse(LayoutJson());
    j["unlockedLevel"] = lexigrid::Prefs::unlockedLevel();
    auto& found = j["found"] = nlohmann::json::array();
    if (auto* c = lexigrid::LexigridController::Current())
        for (const auto& word : c->level.FoundWords.inOrder()) found.push_back(engine::Utf16ToUtf8(word));
    j["dialog"] = nullptr;
    const auto* dialogs = lexigrid::DialogController::instance();
    if (lexigrid::Dialog* d = dialogs ? dialogs->current.get() : nullptr) {
        nlohmann::json dialog = {{"name", d->gameObject()->name()}, {"idle", d->IsIdle()}};
        if (auto* button = d->gameObject()->GetComponentInChildren<engine::Button>()) {
            engine::Canvas::UpdateAllLayouts();
            auto* rt = button->GetComponent<engine::RectTransform>();
            const engine::Vector2 p = rt->LocalToCanvas().TransformPoint(rt->rect().center());
            dialog["button"] = {p.x, p.y};
        }
        j["dialog"] = dialog;
    }
    layout = j.dump();
    return layout.c_str();
}

// [[milliseconds, repainted pixels], ...] of the frames since the last call, for the page's measurements.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lexigrid_frame_stats() {
    static std::string stats;
    stats = nlohmann::json(frameStats).dump();
    frameStats.clear();
    return stats.c_str();
}
#endif
