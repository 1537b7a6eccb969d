#pragma once
#include <string>
#include <string_view>

namespace engine {

// Settings kept in PlayerPrefs in a form a player cannot read or edit by hand: the key is stored as a
// keyed hash of its name, the value sealed (AES-256-GCM) together with its type and bound to its key, so
// an edited, copied or swapped value reads as missing (the default) rather than as something else.
//
// The secret comes from the deployment setting "/prefs/obfuscationKey"; without one a key is generated
// for this installation and kept in the data folder. Safe to call from any thread.
class ProtectedPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void Save();

    // The name under which a key is stored in PlayerPrefs.
    static std::string StoredKey(std::string_view key);
    // Forget the derived secrets so the next call reads the deployment setting again (after a config change).
    static void Reload();
};

}  // namespace engine
