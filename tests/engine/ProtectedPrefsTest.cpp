/*
 * Exercises ProtectedPrefs on top of a real PlayerPrefs database in a throwaway folder: typed
 * round trips, unreadable storage, refusal of altered values, and the key used when none is
 * configured. Values lie in PlayerPrefs as sealed text under a name derived by StoredKey, so the
 * tests get beneath the protection by reading or overwriting that entry directly. Preferences,
 * configuration and log listeners are process-wide state, which the fixture sets for each test and
 * puts back afterwards. A change of key goes through Reload, and collected warnings show when a
 * fallback was announced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::ProtectedPrefs;

class ProtectedPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Close();
        // Process id and test name together keep test programs running side by side out of each
        // other's databases.
        dir = fs::temp_directory_path() / ("lexigrid-protected-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir);
        UseKey("test obfuscation key");
        engine::Debug::SetEcho(false);
        listener = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            std::lock_guard lock(logMutex);
            // Errors count as warnings here too; only plain Log lines are dropped.
            if (type != engine::LogType::Log) warnings.push_back(line);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture does.
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEcho(true);
        PlayerPrefs::Close();
        engine::AppConfig::SetPath(engine::AppConfig::path());  // back to the file's settings
        ProtectedPrefs::Reload();
        fs::remove_all(dir);
    }

    // A null key overrides the configuration with an empty object, leaving ProtectedPrefs to find
    // a key of its own. Reload comes after the override so that the new setting is the one picked
    // up.
    static void UseKey(const char* key) {
        engine::AppConfig::Override(key ? nlohmann::json{{"prefs", {{"obfuscationKey", key}}}}
                                        : nlohmann::json::object());
        ProtectedPrefs::Reload();
    }

    size_t WarningCount() {
        std::lock_guard lock(logMutex);
        return warnings.size();
    }

    // Joins the main database file and its write-ahead log, since recent writes may be in either.
    // A file that does not exist adds nothing.
    std::string DatabaseBytes() const {
        std::string all;
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(dir / (std::string(PlayerPrefs::kFileName) + suffix), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }

    fs::path dir;
    int listener = 0;
    std::mutex logMutex;
    std::vector<std::string> warnings;
};

TEST_F(ProtectedPrefsTest, ValuesRoundTripByType) {
    ProtectedPrefs::SetInt("unlocked_level", 41);
    ProtectedPrefs::SetInt("min", std::numeric_limits<int>::min());
    ProtectedPrefs::SetFloat("ratio", -0.3f);
    ProtectedPrefs::SetBool("timed_mode_intro_shown", true);
    // The explicit length 8 keeps the zero byte and what follows; built from the bare literal, the
    // string would end after "with".
    ProtectedPrefs::SetString("name", std::string("with\0nul", 8));
    ProtectedPrefs::SetString("empty", "");
    // Closing the store between writing and reading makes the values come back from the database.
    PlayerPrefs::Close();

    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level"), 41);
    EXPECT_EQ(ProtectedPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(ProtectedPrefs::GetFloat("ratio"), -0.3f);
    EXPECT_TRUE(ProtectedPrefs::GetBool("timed_mode_intro_shown"));
    EXPECT_EQ(ProtectedPrefs::GetString("name"), std::string("with\0nul", 8));
    EXPECT_TRUE(ProtectedPrefs::HasKey("empty"));
    EXPECT_EQ(ProtectedPrefs::GetString("empty", "d"), "");

    EXPECT_FALSE(ProtectedPrefs::HasKey("dark_mode_intro_shown"));
    EXPECT_FALSE(ProtectedPrefs::GetBool("dark_mode_intro_shown"));
    EXPECT_EQ(ProtectedPrefs::GetInt("ratio", -1), -1);  // another type: the default
    EXPECT_EQ(ProtectedPrefs::GetString("unlocked_level", "d"), "d");
    // A bool can be read as an int, giving 1 for true, unlike the float and int mismatches above,
    // which give the default.
    EXPECT_EQ(ProtectedPrefs::GetInt("timed_mode_intro_shown"), 1);
    ProtectedPrefs::DeleteKey("unlocked_level");
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level", 9), 9);
    // Missing keys and type mismatches are ordinary misses, so none of the reads above may log a
    // warning.
    EXPECT_EQ(WarningCount(), 0u);
}

TEST_F(ProtectedPrefsTest, NeitherKeysNorValuesReadAsPlainText) {
    ProtectedPrefs::SetInt("unlocked_level", 1234567);
    ProtectedPrefs::SetString("rate_game_note", "secret-progress-text");
    ProtectedPrefs::SetBool("rate_game", true);
    // Same value twice: the stored texts still differ.
    ProtectedPrefs::SetString("copy_a", "same");
    ProtectedPrefs::SetString("copy_b", "same");
    EXPECT_NE(PlayerPrefs::GetString(ProtectedPrefs::StoredKey("copy_a")),
              PlayerPrefs::GetString(ProtectedPrefs::StoredKey("copy_b")));
    PlayerPrefs::Close();
    std::string bytes = DatabaseBytes();
    // Without this check an empty read would pass every search below.
    ASSERT_FALSE(bytes.empty());
    for (const char* plain : {"unlocked_level", "1234567", "rate_game", "secret-progress-text", "copy_a", "same"})
        EXPECT_EQ(bytes.find(plain), std::string::npos) << plain;
}

// A value edited, moved to another key or sealed with another deployment key reads as missing.
TEST_F(ProtectedPrefsTest, TamperedValuesFallBackToTheDefault) {
    ProtectedPrefs::SetInt("unlocked_level", 5);
    ProtectedPrefs::SetInt("hints", 999);
    const std::string levelKey = ProtectedPrefs::StoredKey("unlocked_level");
    const std::string sealed = PlayerPrefs::GetString(levelKey);

    std::string flipped = sealed;
    // Writes 'B' where the middle character is 'A' and 'A' otherwise, so the text always differs
    // from the sealed one in exactly one place.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string swapped = PlayerPrefs::GetString(ProtectedPrefs::StoredKey("hints"));
    // The swapped text is properly sealed, but for "hints", so refusing it shows that a value is
    // bound to its key. "AAAA" is valid base64 for just three bytes, and "5" is the right value
    // unsealed. Each must give the default and exactly one warning.
    for (const std::string& forged :
         {flipped, swapped, std::string("not base64!"), std::string("AAAA"), std::string("5")}) {
        SCOPED_TRACE(forged);
        PlayerPrefs::SetString(levelKey, forged);
        size_t before = WarningCount();
        EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level", -1), -1);
        EXPECT_EQ(WarningCount(), before + 1);
    }
    PlayerPrefs::SetInt(levelKey, 77);  // not even a string
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level", -1), -1);

    // Putting the original text back makes the value readable again, so a refusal leaves nothing
    // behind that blocks later reads.
    PlayerPrefs::SetString(levelKey, sealed);
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level"), 5);
    UseKey("another deployment");
    EXPECT_NE(ProtectedPrefs::StoredKey("unlocked_level"), levelKey);
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level", -1), -1);  // a different name, so simply absent
    // Places the old sealed text under the new name, so this time an entry is found and the
    // default comes from the key not matching.
    PlayerPrefs::SetString(ProtectedPrefs::StoredKey("unlocked_level"), sealed);
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level", -1), -1);
}

TEST_F(ProtectedPrefsTest, WithoutAConfiguredKeyAnInstallationKeyIsKept) {
    UseKey(nullptr);
    ProtectedPrefs::SetInt("unlocked_level", 3);
    const std::string stored = ProtectedPrefs::StoredKey("unlocked_level");
    EXPECT_GE(WarningCount(), 1u);
    ASSERT_TRUE(fs::exists(dir / "ProtectedPrefs.key"));
    // The mask leaves only the nine permission bits, which must be exactly read and write for the
    // owner.
    EXPECT_EQ(fs::status(dir / "ProtectedPrefs.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ProtectedPrefs::Reload();  // as on the next start
    // Both the derived name and the sealed value depend on the key, so finding them again proves
    // that the key came back from the file.
    EXPECT_EQ(ProtectedPrefs::StoredKey("unlocked_level"), stored);
    EXPECT_EQ(ProtectedPrefs::GetInt("unlocked_level"), 3);
    UseKey("test obfuscation key");
    // The key file is still in the folder here, so a different name shows that a configured key
    // takes precedence over it.
    EXPECT_NE(ProtectedPrefs::StoredKey("unlocked_level"), stored);
}

// A damaged installation key is kept aside (for whoever can still use it) and a new one made, said once.
TEST_F(ProtectedPrefsTest, ADamagedInstallationKeyIsSetAsideForANewOne) {
    // SetUp removed the folder, and the stream below cannot create it.
    fs::create_directories(dir);
    std::ofstream(dir / "ProtectedPrefs.key") << "short\n";
    UseKey(nullptr);
    ProtectedPrefs::SetInt("unlocked_level", 3);
    std::ifstream aside(dir / "ProtectedPrefs.key.unreadable-1");
    std::string text;
    std::getline(aside, text);
    EXPECT_EQ(text, "short");
    EXPECT_EQ(fs::file_size(dir / "ProtectedPrefs.key"), 65u);
    // Takes the mutex directly to walk the list; calling WarningCount while holding it would lock
    // the same non-recursive mutex twice.
    std::lock_guard lock(logMutex);
    EXPECT_EQ(std::count_if(
                  warnings.begin(), warnings.end(),
                  [](const std::string& line) { return line.find("is unreadable; moved it to") != std::string::npos; }),
              1);
}

}  // namespace
