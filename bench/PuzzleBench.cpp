// Time per board for both generators at the three benchmark sizes, on the word sets of
// tools/bench/peers/configs.json (the npm peer comparison reads the same file). Besides the mean
// time, each run reports how many of the words were placed, the fraction of boards that placed
// every word, and the median time of the fully placed and of the other boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "BuildInfo.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/ReferenceGenerators.h"

namespace {

using namespace lexigrid;

struct BenchConfig {
    std::string name;
    int32_t rows = 0, cols = 0;
    std::vector<std::vector<std::u16string>> boards;
};

struct BenchData {
    std::vector<std::u16string> filterWords;
    std::vector<BenchConfig> configs;
};

const BenchData& Data() {
    static const BenchData data = [] {
        BenchData d;
        std::ifstream in(std::string(LEXIGRID_SOURCE_ROOT) + "/tools/bench/peers/configs.json");
        const auto json = nlohmann::json::parse(in);
        for (const auto& w : json["filterWords"]) d.filterWords.push_back(engine::Utf8ToUtf16(w.get<std::string>()));
        for (const auto& c : json["configs"]) {
            BenchConfig config{c["name"], c["rows"], c["cols"], {}};
            for (const auto& board : c["boards"]) {
                std::vector<std::u16string> words;
                for (const auto& w : board) words.push_back(engine::Utf8ToUtf16(w.get<std::string>()));
                config.boards.push_back(std::move(words));
            }
            d.configs.push_back(std::move(config));
        }
        return d;
    }();
    return data;
}

// A generator of the game, or (none) the line-scan generator's plain reference with a quarter straight,
// which the fast path is measured against.
using Generator = std::optional<BoardGenerator>;

std::shared_ptr<Board> Generate(Generator generator, BoardConfig& config, const FilterWordIndex& filter,
                                uint64_t seed) {
    Random random(seed);
    const AttemptBudget budget(config.algoTimeoutInMilliseconds);
    if (!generator) return reference::LineScanBoard(config, true, 0.25f, random, budget);
    return BoardGeneratorChoice::Generate(*generator, config, random, budget, &filter);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Board(benchmark::State& state, Generator generator, size_t configIndex) {
    engine::Debug::SetEcho(false);
    const auto& data = Data();
    const auto& bench = data.configs.at(configIndex);
    std::vector<double> fullMicros, partialMicros;
    double placed = 0, requested = 0;
    uint64_t seed = 0;
    // The lists are handed over ready, as to the peers, and only the generator's call is timed: a
    // board costs what the generator does with them, not copying the words in (which the classic
    // creator sorts in place). The filter list's index is made once, as `generate` makes it for a
    // run (BM_FilterIndex times that).
    BoardConfig config;
    config.rowSize = bench.rows;
    config.columnSize = bench.cols;
    if (!std::getenv("LEXIGRID_BENCH_NO_FILTER")) config.filterWords = data.filterWords;
    const auto filter = FilterWordIndex::For(config.filterWords);
    for (auto _ : state) {
        config.words = bench.boards[seed % bench.boards.size()];
        const auto start = std::chrono::steady_clock::now();
        auto board = Generate(generator, config, *filter, seed++);
        const double micros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(micros / 1e6);
        benchmark::DoNotOptimize(board);
        const size_t used = board ? board->usedWords.size() : 0;
        placed += static_cast<double>(used);
        requested += static_cast<double>(config.words.size());
        (used == config.words.size() ? fullMicros : partialMicros).push_back(micros);
    }
    const double boards = static_cast<double>(fullMicros.size() + partialMicros.size());
    state.counters["placed_pct"] = 100.0 * placed / requested;
    state.counters["words_per_board"] = placed / boards;
    state.counters["full_pct"] = 100.0 * static_cast<double>(fullMicros.size()) / boards;
    state.counters["full_median_us"] = Median(fullMicros);
    state.counters["partial_median_ms"] = Median(partialMicros) / 1000.0;
}

// Building the filter index of the benchmark's list: what a run of `generate` waits for before its
// first board.
void BM_FilterIndex(benchmark::State& state) {
    const auto& words = Data().filterWords;
    for (auto _ : state) {
        FilterWordIndex index(words);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_FilterIndex)->Unit(benchmark::kMicrosecond);

// Boards per run: classic boards that do not place every word run to the 2 s budget, so the
// classic creator gets a fixed count instead of Google Benchmark's time-based one.
int64_t Iterations(Generator generator) {
    if (const char* env = std::getenv("LEXIGRID_BENCH_BOARDS")) return std::max(1L, std::strtol(env, nullptr, 10));
    return generator == BoardGenerator::Classic ? 200 : 2000;
}

const int registered = [] {
    const std::pair<const char*, Generator> generators[] = {{"Classic", BoardGenerator::Classic},
                                                            {"LineScan25", BoardGenerator::LineScanQuarter},
                                                            {"LineScan50", BoardGenerator::LineScanHalf},
                                                            {"LineScan25Plain", std::nullopt}};
    const auto& data = Data();
    for (const auto& [name, generator] : generators) {
        for (size_t i = 0; i < data.configs.size(); ++i) {
            auto* b = benchmark::RegisterBenchmark((std::string(name) + "/" + data.configs[i].name).c_str(), BM_Board,
                                                   generator, i);
            b->Unit(benchmark::kMicrosecond)->UseManualTime();
            b->Iterations(generator ? Iterations(generator) : 200);
        }
    }
    return 0;
}();

}  // namespace
