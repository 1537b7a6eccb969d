#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/MainScene.h"
#include "engine/core/Application.h"
#include "engine/testing/HeadlessHost.h"
#include "platform/headless/HeadlessPlatform.h"
#include "play/BoardSolver.h"
#include "play/LexigridController.h"

using namespace engine;
using namespace lexigrid;

namespace {

bool UntilActive(HeadlessHost& host) {
    return host.StepUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            auto* c = LexigridController::Current();
            return c && c->level.ActiveBoardState == BoardState::BoardActive;
        },
        100000);
}

// Boots the main scene and waits for its first board: the game's controller, or null after telling
// the benchmark why.
LexigridController* BootToBoard(HeadlessHost& host, benchmark::State& state) {
    MainScene::Register();
    host.Boot(MainScene::kName);
    if (UntilActive(host)) return LexigridController::Current();
    state.SkipWithError("no board");
    return nullptr;
}

}  // namespace

// One frame of the game screen at 1080x1920 while a finger drags across the grid: input, the snapped
// bar, the preview label and its sound, layout and the software picture.
static void BM_GameFrameDuringDrag1080x1920(benchmark::State& state) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    LexigridController* game = BootToBoard(host, state);
    if (!game) return;
    LexigridController& c = *game;
    auto from = BoardSolver::CellCentre(c, {0, 0});
    auto a = BoardSolver::CellCentre(c, {c.level.ActiveBoard->rowSize - 1, c.level.ActiveBoard->columnSize - 1});
    auto b = BoardSolver::CellCentre(c, {0, c.level.ActiveBoard->columnSize - 1});
    platform.PointerDown(*from);
    platform.NextFrame();
    host.Step();
    int i = 0;
    for (auto _ : state) {
        platform.PointerMove(++i % 2 ? *a : *b);
        platform.NextFrame();
        host.Step();
    }
    state.counters["repainted_px"] = static_cast<double>(platform.renderer().repaintedPixels());
}
BENCHMARK(BM_GameFrameDuringDrag1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of the game screen at 1080x1920 with nothing happening.
static void BM_GameIdleFrame1080x1920(benchmark::State& state) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    if (!BootToBoard(host, state)) return;
    host.Step(10);
    for (auto _ : state) {
        platform.NextFrame();
        host.Step();
    }
    state.counters["repainted_px"] = static_cast<double>(platform.renderer().repaintedPixels());
}
BENCHMARK(BM_GameIdleFrame1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick of the two above: writing every pixel of a 1080x1920 frame once.
static void BM_MemsetFrame1080x1920(benchmark::State& state) {
    std::vector<uint32_t> frame(1080 * 1920);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value, frame.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFrame1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From asking for level 50 to its board on screen: word choice, generation on a worker, grid and list.
static void BM_RequestToActiveBoardLevel50(benchmark::State& state) {
    HeadlessHost host;
    LexigridController* game = BootToBoard(host, state);
    if (!game) return;
    LexigridController& c = *game;
    for (auto _ : state) {
        c.StartNewLevel(50, GameType::Normal, false);
        UntilActive(host);
    }
}
BENCHMARK(BM_RequestToActiveBoardLevel50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Restoring a saved level: reading and checking the save file, then the grid, the list and the bars.
static void BM_RestoreSavedLevel(benchmark::State& state) {
    HeadlessHost host;
    LexigridController* game = BootToBoard(host, state);
    if (!game) return;
    LexigridController& c = *game;
    c.level.FoundWords.Add(c.level.ActiveBoard->usedWords.front());
    c.Save();
    for (auto _ : state) {
        c.StartNewOrSavedLevel(GameType::Normal, false);
        host.Step();  // the found words are drawn at the end of the frame
    }
}
BENCHMARK(BM_RestoreSavedLevel)->Unit(benchmark::kMicrosecond);

// Peak memory of the whole program playing 600 headless frames (a fresh data folder each time).
static void BM_PlayHeadless600FramesPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lexigrid-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            state.SkipWithError("no temporary folder");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(LEXIGRID_EXECUTABLE, LEXIGRID_EXECUTABLE, "--data-dir", pattern.c_str(), "play", "--headless",
                  "--autoplay", "--frames", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);
        std::filesystem::remove_all(pattern);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("play failed");
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PlayHeadless600FramesPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
