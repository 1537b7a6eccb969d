// Cost of one frame of the engine loop with a scene of the game's size: 1,000 objects with an Update
// and 200 running routines (half waiting a frame at a time, half on short timed waits).
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/testing/HeadlessHost.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 0.5f; }
};

engine::Routine Ticker(int* counter, bool timed) {
    for (;;) {
        if (timed) co_await engine::WaitForSeconds{0.05};
        else co_await engine::NextFrame{};
        ++*counter;
    }
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    engine::HeadlessHost host;
    int counter = 0;
    host.Boot("bench", [&](engine::Scene&) {
        // Groups of ten under a parent, like rows of letter cells.
        engine::GameObject* row = nullptr;
        for (int i = 0; i < objects; ++i) {
            if (i % 10 == 0) row = engine::GameObject::Create("row");
            engine::GameObject::Create("cell", row)->AddComponent<Spinner>();
        }
    });
    auto* owner = engine::GameObject::Create("routines")->AddComponent<Spinner>();
    for (int i = 0; i < routines; ++i) owner->StartRoutine(Ticker(&counter, i % 2 == 1));
    host.Step();
    for (auto _ : state) host.Step();
    benchmark::DoNotOptimize(counter);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Frame)->Args({1000, 200})->Args({0, 0})->Args({5000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
