// A protected value is text from the settings database, which the player may edit: any text must read
// back as a value or as the default, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string stored = [] {
        engine::Debug::SetEcho(false);
        engine::Application::SetPersistentDataPath(std::filesystem::temp_directory_path() /
                                                   ("lexigrid-fuzz-protected-" + std::to_string(getpid())));
        std::atexit([] {
            engine::PlayerPrefs::Close();
            std::error_code ec;
            std::filesystem::remove_all(engine::Application::persistentDataPath(), ec);
        });
        engine::AppConfig::Override({{"prefs", {{"obfuscationKey", "fuzz key"}}}});
        return engine::ProtectedPrefs::StoredKey("unlocked_level");
    }();
    engine::PlayerPrefs::SetString(stored, std::string(reinterpret_cast<const char*>(data), size));
    engine::ProtectedPrefs::GetInt("unlocked_level");
    engine::ProtectedPrefs::GetFloat("unlocked_level");
    engine::ProtectedPrefs::GetBool("unlocked_level");
    engine::ProtectedPrefs::GetString("unlocked_level");
    return 0;
}
