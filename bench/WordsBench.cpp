// Loading and parsing the shipped word content, as start-up does it: the four category lists with
// the filter check, the ready-made groups and the big groups.
#include <benchmark/benchmark.h>

#include "engine/base/Debug.h"
#include "words/FilterWordMatcher.h"
#include "words/LexigridData.h"
#include "words/TextResource.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordCollectionThemed.h"

namespace {

using namespace lexigrid;

// Everything, files included, through the same jobs the game runs.
void BM_LoadAllShippedContent(benchmark::State& state) {
    LexigridData values;
    values.LoadSceneValues();
    for (auto _ : state) {
        LexigridData data;
        data.modeInfos = values.modeInfos;
        data.difficultyInfos = values.difficultyInfos;
        data.filterWords = values.filterWords;
        WordCollectionBigGroups::SetBigGroups({});
        data.StartUp();
        engine::JobHandle groups = WordCollectionBigGroups::InitGroupedLevels();
        data.wordCollectionJob().Complete();
        groups.Complete();
        WordCollectionThemed::InitGroupedLevels().Complete();
        benchmark::DoNotOptimize(data.allCategoryWords.size());
    }
}
BENCHMARK(BM_LoadAllShippedContent)->Unit(benchmark::kMillisecond);

// The category parsing alone, with the automaton and with a scan of every filter word per word.
void BM_ParseCategories(benchmark::State& state, bool plainScan) {
    LexigridData values;
    values.LoadSceneValues();
    std::vector<std::string> texts;
    for (const char* name : {"LexigridMostUsed", "LexigridLessUse", "LexigridRareUse", "ftue"})
        texts.push_back(*TextResource::Load(std::string("WordLevels/") + name));
    const FilterWordMatcher matcher(plainScan ? std::vector<std::u16string>{} : values.filterWords);
    for (auto _ : state) {
        size_t kept = 0;
        for (const auto& text : texts) {
            auto words = LexigridData::ParseCategoryWords(text, '\n', matcher, 10);
            if (plainScan) {
                std::erase_if(words, [&](const std::u16string& w) {
                    for (const auto& f : values.filterWords)
                        if (w.find(f) != std::u16string::npos) return true;
                    return false;
                });
            }
            kept += words.size();
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK_CAPTURE(BM_ParseCategories, automaton, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseCategories, plain_scan, true)->Unit(benchmark::kMillisecond);

}  // namespace
