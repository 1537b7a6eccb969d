// Cost of a settings write (a synced commit) and a read, plain and protected.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::ProtectedPrefs;

// Gives each benchmark a fresh store that already holds 200 other entries, so its key is not
// measured in an almost empty one.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("lexigrid-bench-prefs-" + std::to_string(getpid()));
    Folder() {
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir);
        // The override has to come before Reload(), so that the protected settings are reloaded
        // with the bench key in place.
        engine::AppConfig::Override({{"prefs", {{"obfuscationKey", "bench key"}}}});
        ProtectedPrefs::Reload();
        // 200 values of 64 characters, 12,800 characters in all besides the keys.
        for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("filler" + std::to_string(i), std::string(64, 'f'));
    }
    ~Folder() {
        // Closed before the folder goes, so the store is not in use while its files are deleted.
        // The next Folder in this process uses the same path again.
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
};

void BM_SetInt(benchmark::State& state) {
    Folder folder;
    int i = 0;
    // The value changes every time, so no write repeats the stored one.
    for (auto _ : state) PlayerPrefs::SetInt("counter", ++i);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    Folder folder;
    // Stored before timing starts, so the loop reads a key that exists.
    PlayerPrefs::SetInt("counter", 7);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("counter"));
}
BENCHMARK(BM_GetInt);

void BM_ProtectedSetInt(benchmark::State& state) {
    Folder folder;
    int i = 0;
    for (auto _ : state) ProtectedPrefs::SetInt("unlocked_level", ++i);
}
BENCHMARK(BM_ProtectedSetInt);

void BM_ProtectedGetInt(benchmark::State& state) {
    Folder folder;
    ProtectedPrefs::SetInt("unlocked_level", 7);
    for (auto _ : state) benchmark::DoNotOptimize(ProtectedPrefs::GetInt("unlocked_level"));
}
BENCHMARK(BM_ProtectedGetInt);

}  // namespace
