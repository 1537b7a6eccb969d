// Main-thread cost of an analytics send, and a trusted-time refresh against loopback servers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "framework/LoopbackTimeServers.h"
#include "framework/ManagerAccess.h"
#include "framework/MoskDebug.h"
#include "framework/MoskTime.h"
#include "framework/PlayerStat.h"
#include "framework/TimeRefresh.h"
#include "services/EventStore.h"

namespace {

namespace fs = std::filesystem;
using namespace StandardModule;

// Answers with constants and keeps no state, so a benchmark can register one on its stack without
// a running engine or a configuration fetch.
struct BenchManager : ManagerAccess {
    bool RemoteConfigSucceeded() const override { return true; }
    bool DependencyCheckCompleted() const override { return true; }
    std::string ExperimentSummary() const override { return "_A_0_B_1_C_0_D_2"; }
    std::optional<nlohmann::json> RemoteValue(const std::string& key) const override {
        // This is the one key with a value, and the sole reason the monitoring sink has work to
        // do; any other key reads as not set.
        if (key == "LogEventsToMonitoring") return true;
        return std::nullopt;
    }
    std::optional<int32_t> ExperimentValue(const std::string&) const override { return std::nullopt; }
    double SendProbability(const std::string&) const override { return 1.0; }
};

// The process id keeps two runs side by side apart, but within one process each instance has the
// same path, so two must never be alive together.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("lexigrid-bench-services-" + std::to_string(getpid()));
    Folder() {
        // Google Benchmark may call a benchmark function several times while it settles the
        // iteration count; clearing here starts each call with an empty folder.
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::Debug::SetEcho(false);
    }
    ~Folder() { fs::remove_all(dir); }
};

// A level-complete event with the manager's remote configuration in place: the analytics service,
// the attribution SDK and the engine analytics each get a row; the monitoring copy is counted only.
void BM_SendEvent(benchmark::State& state) {
    // Declared before the store so that it is destroyed after it: the local reference to the store
    // is gone before the folder is deleted.
    Folder folder;
    auto store = std::make_shared<services::EventStore>(folder.dir / services::EventStore::kFileName);
    services::EventStore::SetInstance(store);
    BenchManager manager;
    // Registers the address of a local, so it has to be unregistered before this function returns.
    ManagerAccess::Register(&manager);
    MoskDebug::Register();
    int monitored = 0;
    PlayerStat::SetMonitoringSink([&](const std::string&) { ++monitored; });
    // A fixed sample in place of a random one, below the manager's probability of 1.0, so runs are
    // repeatable.
    PlayerStat::SetSampleSource([] { return 0.5; });
    int64_t sent = 0;
    for (auto _ : state) {
        PlayerStat stat;
        stat.counter = "level";
        // The count so far serves as the level, so successive events differ: 0, 1, 2 and so on.
        stat.currentLevel = static_cast<int>(sent);
        stat.score = 1200;
        stat.game_mode = "Classic";
        stat.end_state = "win";
        stat.SendEvent("Level Complete");
        // Let the writer keep up, as it does between the few events of real play (not timed).
        if (++sent % 1000 == 0) {
            state.PauseTiming();
            store->Flush();
            state.ResumeTiming();
        }
    }
    // Commits what the last pause left over, outside the timed loop: after 2,500 events the
    // flushes at 1,000 and 2,000 leave 500. The dropped count is read only after this.
    store->Flush();
    state.counters["dropped"] = static_cast<double>(store->droppedCount());
    MoskDebug::Unregister();
    ManagerAccess::Unregister(&manager);
    // The sink holds a reference to the local counter, and the setting outlives this call, so it
    // must be cleared here.
    PlayerStat::SetMonitoringSink(nullptr);
    PlayerStat::SetSampleSource(nullptr);
    services::EventStore::SetInstance(nullptr);
}
BENCHMARK(BM_SendEvent)->Unit(benchmark::kMicrosecond);

// The same, waiting each time until the writer thread has committed the three rows.
void BM_SendEventCommitted(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<services::EventStore>(folder.dir / services::EventStore::kFileName);
    services::EventStore::SetInstance(store);
    BenchManager manager;
    ManagerAccess::Register(&manager);
    PlayerStat::SetMonitoringSink([](const std::string&) {});
    for (auto _ : state) {
        PlayerStat stat;
        stat.counter = "level";
        stat.SendEvent("Level Complete");
        // Inside the timed loop on purpose: the wait for the writer is the cost being measured,
        // whereas BM_SendEvent pauses the clock around it.
        store->Flush();
    }
    ManagerAccess::Unregister(&manager);
    PlayerStat::SetMonitoringSink(nullptr);
    services::EventStore::SetInstance(nullptr);
}
BENCHMARK(BM_SendEventCommitted)->Unit(benchmark::kMicrosecond);

void BM_NtpClientLoopback(benchmark::State& state) {
    // Started once, outside the loop, so an iteration pays for the query and not for setting up
    // the server.
    testsupport::SntpServer server(testsupport::Behaviour::Answer);
    for (auto _ : state) benchmark::DoNotOptimize(Utils::MoskTime::GetTimeFromNtpServer({server.address()}));
}
BENCHMARK(BM_NtpClientLoopback)->Unit(benchmark::kMicrosecond);

void BM_DaytimeClientLoopback(benchmark::State& state) {
    testsupport::DaytimeServer server(testsupport::Behaviour::Answer);
    for (auto _ : state) benchmark::DoNotOptimize(Utils::MoskTime::GetTimeFromNistServer({server.address()}));
}
BENCHMARK(BM_DaytimeClientLoopback)->Unit(benchmark::kMicrosecond);

// Routines are started through a component; this empty one exists to own the refresh.
struct Owner : engine::Component {};

// The whole refresh routine, frame by frame: the daytime source refused, NTP answering.
void BM_TimeRefreshLoopback(benchmark::State& state) {
    testsupport::SntpServer ntp(testsupport::Behaviour::Answer);
    engine::HeadlessHost host;
    Owner* owner = nullptr;
    host.Boot("Bench", [&](engine::Scene&) { owner = engine::GameObject::Create("Manager")->AddComponent<Owner>(); });
    // Daytime runs over TCP, hence the stream socket type for the refusing address; the third list
    // stays empty.
    TimeRefresh refresh({}, {{testsupport::RefusingAddress(SOCK_STREAM)}, {ntp.address()}, {}});
    int64_t frames = 0;
    for (auto _ : state) {
        owner->StartRoutine(refresh.SetGameStartedTime());
        // Relies on the flag being set by the time StartRoutine returns; otherwise the loop would
        // be skipped and the next iteration would start a second refresh over the first.
        while (refresh.FetchingNewGameStartTime) {
            host.Step();
            ++frames;
            // Lets other threads run between frames, so the number of frames per refresh depends
            // on scheduling.
            std::this_thread::yield();
        }
    }
    // Shown as an average per refresh: 300 frames over 100 iterations reads as 3.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // The clock is shared by the whole process, so it is reset to keep this benchmark's time out
    // of later ones.
    TrustedClock::Reset();
}
BENCHMARK(BM_TimeRefreshLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
