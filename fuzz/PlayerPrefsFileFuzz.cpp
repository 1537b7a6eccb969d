// The settings database is a file on the player's machine: any bytes in its place must open (or be set
// aside) without a crash, and the store must work afterwards.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("lexigrid-fuzz-prefs-" + std::to_string(getpid()));
        engine::Debug::SetEcho(false);
        engine::Application::SetPersistentDataPath(d);
        std::atexit([] {
            engine::PlayerPrefs::Close();
            std::error_code ec;
            fs::remove_all(engine::Application::persistentDataPath(), ec);
        });
        return d;
    }();
    engine::PlayerPrefs::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / engine::PlayerPrefs::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    for (const char* key : {"a", "b", "unlocked_level", "TimedMode"}) {
        engine::PlayerPrefs::GetInt(key);
        engine::PlayerPrefs::GetFloat(key);
        engine::PlayerPrefs::GetString(key);
    }
    engine::PlayerPrefs::SetInt("after", 1);
    if (engine::PlayerPrefs::GetInt("after") != 1) __builtin_trap();
    engine::PlayerPrefs::DeleteKey("a");
    engine::PlayerPrefs::Close();
    return 0;
}
