#pragma once
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/base/Event.h"
#include "engine/core/DataFolderFiles.h"

namespace engine {

// Facts about the running program and the machine it runs on.
class Application {
public:
    // Where data files live: --data-dir if given, else $XDG_DATA_HOME/lexigrid, else ~/.local/share/lexigrid
    // (HOME, or the account's home folder), else a fresh private folder for this run. The folder is made
    // (private, 0700) when first asked for.
    static const std::filesystem::path& persistentDataPath();
    // Empty: the default. create: make the folder now rather than when first asked for.
    static void SetPersistentDataPath(const std::filesystem::path& path, bool create = true);
    // The folder persistentDataPath() gives, without making it (for code that writes only on demand).
    static std::filesystem::path plannedPersistentDataPath();
    // The folder chosen so far, without choosing (or creating) the default one: empty if none yet.
    static std::filesystem::path chosenPersistentDataPath();

    // For the game's start-up: why the data folder cannot keep what the game writes (not a folder,
    // read-only, full, only temporary), or empty when it can. The caller warns with it.
    static std::string CheckPersistentDataFolder();
    // Takes an exclusive lock on the data folder for the rest of the process, so that two games never
    // write one folder at once. False when another running game holds it (why says so: the caller tells
    // the player and exits), or when a link or a FIFO stands at the lock's name; a folder that cannot
    // hold a lock file is let through (why tells).
    static bool LockPersistentDataFolder(std::string& why);
    // True while a running game holds that lock on the data folder (asked without making anything).
    static bool PersistentDataFolderInUse();
    static constexpr const char* kLockFileName = DataFolderFiles::kLock;

    static std::string version();
    static std::string productName();
    static std::string identifier();
    // Two-letter language code from LC_ALL / LC_MESSAGES / LANG ("en" when unset or "C").
    static std::string systemLanguage();
    static std::string deviceModel();
    static std::string platform();

    // Root of the built-in resources and data (ProgramFolders::DefaultAssets() unless overridden).
    static const std::filesystem::path& assetsPath();
    static void SetAssetsPath(const std::filesystem::path& path);

    // Starts the log file "lexigrid.log" in the data folder; the previous run's log is kept as
    // "lexigrid-prev.log", so the file never grows without bound.
    static void OpenLogFile();

    // Asks the frame loop to stop after the current frame (it then sends OnApplicationQuit).
    static void Quit();
    static bool IsQuitRequested();
    static void ResetQuitRequest();

    // The platform reports the app going to the background (paused) and back. On each change every
    // awake component of an active object gets OnApplicationPause(paused), on the main thread.
    static void SetPaused(bool paused);
    static bool isPaused();
    // The same change for code that is not a component (raised after the components heard it).
    static Event<bool>& pauseChanged();
    static void ResetPauseState();  // without notifying (engine reset)

    // Whether the window has the keyboard focus (another window in front is not "in the background":
    // nothing pauses, but games may stop their clocks). Focused unless the platform reports otherwise.
    static void SetFocused(bool focused);
    static bool isFocused();
    static Event<bool>& focusChanged();
};

}  // namespace engine
