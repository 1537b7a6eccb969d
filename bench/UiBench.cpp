#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "gallery/UiGallery.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace engine;

// One 1080x1920 software frame of the gallery drawn in full: 144 letters and 20 more rotated bars
// over the grid, layout included.
static void BM_GalleryFrame1080x1920(benchmark::State& state) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.Boot("UiGallery", [](Scene&) { UiGallery::Build({false, 20}); });
    host.Step(2);
    platform.renderer().SetIncremental(false);
    for (auto _ : state) {
        platform.RenderNow();
        benchmark::DoNotOptimize(platform.renderer().pixels().data());
    }
}
BENCHMARK(BM_GalleryFrame1080x1920)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Whole frames of the gallery at 1080x1920 through the frame loop (input, updates, layout, drawing
// only what changed): with nothing happening, and while a finger drags across the grid (the
// selection bar follows it, letters light up).
static void GalleryFrames(benchmark::State& state, bool dragging) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    EventSystem::current().Reset();
    host.SetPlatform(&platform);
    host.Boot("UiGallery", [](Scene&) { UiGallery::Build({false, 20}); });
    host.Step(2);
    const UiGalleryLayout layout = UiGallery::Describe();
    auto cell = [&](int r, int c) { return layout.cellCenters[static_cast<size_t>(r * UiGallery::kColumns + c)]; };
    // Idle: the clock stands still too, so the progress bar's animation rests.
    if (!dragging) host.SetFrameSeconds(0);
    int step = 0;
    for (auto _ : state) {
        if (dragging) {
            // Down on a row's first cell, across it and back in small steps, up, again.
            const int phase = step++ % 48;
            const Vector2 from = cell(5, 0), to = cell(5, 11);
            const float t = static_cast<float>(phase < 24 ? phase : 48 - phase) / 24;
            if (phase == 0) platform.PointerDown(from);
            else if (phase == 47) platform.PointerUp(from);
            else platform.PointerMove(Vector2::Lerp(from, to, t));
        }
        host.Step();
    }
    state.counters["repainted_px"] = static_cast<double>(platform.renderer().repaintedPixels());
    host.SetPlatform(nullptr);
}
static void BM_GalleryIdleFrame1080x1920(benchmark::State& state) { GalleryFrames(state, false); }
static void BM_GalleryDragFrame1080x1920(benchmark::State& state) { GalleryFrames(state, true); }
BENCHMARK(BM_GalleryIdleFrame1080x1920)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GalleryDragFrame1080x1920)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Laying out 1,000 labels of assorted words with the real font metrics (a fresh layout each time).
static void BM_TextLayout1000Labels(benchmark::State& state) {
    platform::HeadlessPlatform platform;  // installs the DejaVu metrics
    std::vector<std::string> labels;
    const char* words[] = {"LEXIGRID", "Level 12", "Found: 3/8",      "Daily Challenge", "Times Up!",
                           "PUZZLE",   "Ça va",    "Clicked 3 times", "WORDSEARCH",      "0:09"};
    for (int i = 0; i < 1000; ++i) labels.push_back(std::string(words[i % 10]) + " " + std::to_string(i));
    TextLayoutResult out;
    for (auto _ : state) {
        for (const std::string& s : labels) {
            TextLayout::Layout(s, "DejaVuSans-Bold", 40, TextAnchor::MiddleCenter, {-200, -30, 400, 60}, 0, out);
            benchmark::DoNotOptimize(out.glyphs.data());
        }
    }
}
BENCHMARK(BM_TextLayout1000Labels)->Unit(benchmark::kMicrosecond);

// Preferred sizes of 1,000 Text elements whose text changes every round (what a word list does).
static void BM_TextPreferredSize1000(benchmark::State& state) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    std::vector<Text*> texts;
    host.Boot("Labels", [&](Scene&) {
        RectTransform* root = Canvas::Create("labels")->GetComponent<RectTransform>();
        for (int i = 0; i < 1000; ++i)
            texts.push_back(RectTransform::Create("label", root)->gameObject()->AddComponent<Text>());
    });
    int round = 0;
    for (auto _ : state) {
        ++round;
        float total = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i]->SetText("WORD " + std::to_string(i + round));
            total += texts[i]->preferredWidth();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TextPreferredSize1000)->Unit(benchmark::kMicrosecond);
