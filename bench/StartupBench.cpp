// Start-up: from a fresh engine to the main scene's activation, headless, offline and against the
// local backend on loopback; and what the manager costs per frame once the game runs.
#include <benchmark/benchmark.h>

#include "content/AssetManager.h"
#include "engine/base/AppConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"
#include "foundation/DDOL.h"
#include "framework/LexigridGameManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/MoskRemoteServices.h"
#include "support/BackendProcess.h"

namespace {

void BuildPreload(engine::Scene&) {
    auto* object = engine::GameObject::Create("MoskGameManager");
    object->AddComponent<StandardModule::DDOL>()->uniqueTagForThisDDOL = "MoskGameManager";
    object->SetTag("MoskGameManager");
    object->AddComponent<StandardModule::Utils::MainThreadDispatcher>();
    object->AddComponent<StandardModule::MoskRemoteServices>();
    object->AddComponent<StandardModule::AssetManager>();
    object->AddComponent<lexigrid::MoskGameManager>();
}

bool MainActive() {
    auto* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->name() == "Main";
}

// Boots "_preload" in `host` and runs frames until "Main" is active; the frame count.
int64_t StartUp(engine::HeadlessHost& host, const std::string& remoteConfigUrl) {
    engine::AppConfig::Override({{"services", {{"remoteConfigUrl", remoteConfigUrl}}}});
    engine::SceneManager::AddScene("Main", [](engine::Scene&) { engine::GameObject::Create("MainMarker"); });
    host.Boot("_preload", BuildPreload);
    int64_t frames = 0;
    while (!MainActive() && frames < 1'000'000) {
        host.Step();
        ++frames;
    }
    return frames;
}

void BM_StartToMainScene(benchmark::State& state) {
    const bool withBackend = state.range(0) != 0;
    std::unique_ptr<testsupport::BackendProcess> backend;
    if (withBackend) backend = std::make_unique<testsupport::BackendProcess>(R"({"showAdsLevel": 7})");
    const std::string url = withBackend ? backend->url("/config") : "";
    int64_t frames = 0;
    for (auto _ : state) {
        engine::HeadlessHost host;  // a fresh engine and data folder: a first start every time
        frames = StartUp(host, url);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.SetLabel(withBackend ? "backend on loopback" : "offline defaults");
}
BENCHMARK(BM_StartToMainScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManagerFrameAfterStartUp(benchmark::State& state) {
    engine::HeadlessHost host;
    StartUp(host, "");
    host.Step(10);
    for (auto _ : state) host.Step();
}
BENCHMARK(BM_ManagerFrameAfterStartUp)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    engine::HeadlessHost host;
    host.Boot("Main", [](engine::Scene&) { engine::GameObject::Create("MainMarker"); });
    for (auto _ : state) host.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
