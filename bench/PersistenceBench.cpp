// Save and load of a 100 KB record through the file layer: serialise, encipher, temporary file,
// atomic replacement; read, decipher, parse.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "persistence/Crypto.h"
#include "persistence/FileLoad.h"
#include "persistence/FileSave.h"
#include "persistence/ObscuredDataUtils.h"

using namespace StandardModule;

namespace {

// The shape of the daily-challenge record: two tick counts and saved games by date.
struct DailyRecord {
    int64_t lastShownDailyChallengeTicks = 0;
    int64_t lastCompletedDailyChallengeTicks = 0;
    // Empty until MakeRecord calls emplace(). Dereferencing it before that would be undefined
    // behaviour.
    std::optional<std::map<std::string, std::string>> savedDailyChallenges;
    // Pairs each JSON key with a pointer to its member. The list is static, so the record's layout
    // can be read without an instance.
    static auto JsonMembers() {
        return std::make_tuple(
            JsonMember("lastShownDailyChallengeTicks", &DailyRecord::lastShownDailyChallengeTicks),
            JsonMember("lastCompletedDailyChallengeTicks", &DailyRecord::lastCompletedDailyChallengeTicks),
            JsonMember("savedDailyChallenges", &DailyRecord::savedDailyChallenges));
    }
};

// Adds one saved game at a time until the JSON holds at least `bytes` bytes, so the result
// overshoots by at most about one entry. The whole record is serialised again before each
// addition, so building it costs far more than one save. Record() therefore keeps the result.
DailyRecord MakeRecord(std::size_t bytes) {
    DailyRecord r;
    r.lastShownDailyChallengeTicks = 638400000000000000;
    r.savedDailyChallenges.emplace();
    std::string game =
        R"({"SelectedModeIndex":0,"ActiveBoardState":2,"FoundWords":["CAT","DOG"],"ActiveBoard":{"rowSize":10,"columnSize":10,"boardCharacters":[[97,98,99,100,101,102,103,104,105,106]]}})";
    // The keys run "2024-0", "2024-1" and so on. They must differ: a repeated key would overwrite
    // its entry, the JSON would stop growing and the loop would not end.
    for (int day = 0; ObscuredDataUtils::GetJson(r).size() < bytes; ++day)
        (*r.savedDailyChallenges)["2024-" + std::to_string(day)] = game;
    return r;
}

// Scope guard for one benchmark's files. The process id keeps two simultaneous runs in separate
// folders, and the destructor deletes whatever was written. The data path and the echo setting are
// left as set here.
struct Folder {
    Folder() {
        dir = std::filesystem::temp_directory_path() / ("lexigrid-bench-" + std::to_string(getpid()));
        engine::Application::SetPersistentDataPath(dir);
        engine::Debug::SetEcho(false);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

// Built on the first call and then shared by the benchmarks, so they work on identical data. 100 *
// 1024 asks for at least 102,400 bytes of JSON.
const DailyRecord& Record() {
    static const DailyRecord record = MakeRecord(100 * 1024);
    return record;
}

void BM_SaveRecord100KB(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.Path("gde.saveDailyChallengeUserInfonew");
    // The path is the same each time, so from the second iteration on an existing file is
    // replaced.
    for (auto _ : state) benchmark::DoNotOptimize(FileSave::SaveEncrypted(Constants::FileType::Save, Record(), path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100 * 1024);
}
BENCHMARK(BM_SaveRecord100KB)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord100KB(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.Path("gde.saveDailyChallengeUserInfonew");
    // Written once before the loop, so the timed part only reads, and every iteration loads the
    // same bytes.
    FileSave::SaveEncrypted(Constants::FileType::Save, Record(), path);
    for (auto _ : state) {
        bool success = false;
        auto text = FileLoad::LoadEncrypted(Constants::FileType::Save, path, success);
        auto record = ObscuredDataUtils::FromJson<DailyRecord>(*text, true);
        benchmark::DoNotOptimize(record);
    }
    // Counts the nominal 102,400 bytes per iteration, not the size of the file on disk.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100 * 1024);
}
BENCHMARK(BM_LoadRecord100KB)->Unit(benchmark::kMicrosecond);

// The parts without the disk: serialising and enciphering, deciphering and parsing.
void BM_SerialiseAndEncipher100KB(benchmark::State& state) {
    // Fetched outside the loop, so getting the key is not part of the measured time.
    const std::string key = Crypto::GetFileKey(Constants::FileType::Save);
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::Encrypt(key, JsonConvert::Serialize(Record(), {true, true})));
}
BENCHMARK(BM_SerialiseAndEncipher100KB)->Unit(benchmark::kMicrosecond);

}  // namespace
