#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Every name the game keeps in its data folder, in one place: the writers take their names from here, the
// start-up sweep tells our temporaries by them, and the tests walk the whole list.
class DataFolderFiles {
public:
    enum class Kind { File, Folder };
    struct Entry {
        const char* name;
        Kind kind;
        const char* holds;  // what it is, for a reader of the folder
    };

    static constexpr const char* kSave = "save_data.json";
    static constexpr const char* kPlayerPrefs = "PlayerPrefs.sqlite";
    static constexpr const char* kEvents = "events.sqlite";
    static constexpr const char* kLock = "lexigrid.lock";
    static constexpr const char* kLog = "lexigrid.log";
    static constexpr const char* kPreviousLog = "lexigrid-prev.log";
    static constexpr const char* kCrashReports = "crash_reports.jsonl";
    static constexpr const char* kPreviousCrashReports = "crash_reports.jsonl.1";
    static constexpr const char* kProtectedKey = "ProtectedPrefs.key";
    static constexpr const char* kRemoteConfig = "remote_config.json";
    static constexpr const char* kPushFolder = "push";
    // The daily challenge's enciphered record, and where an older release kept it (moved on first start).
    static constexpr const char* kDailyRecord = "gde.saveDailyChallengeUserInfonew";
    static constexpr const char* kOlderDailyRecord = "gde.savenew";
    static constexpr const char* kNotifications = "notifications.json";
    // Downloaded content packages, one file per package version (FOLDER/NAME/HASH).
    static constexpr const char* kContentCache = "AssetBundles";
    // The files SQLite keeps beside a database while it is open.
    static constexpr const char* kDatabaseCompanions[] = {"-wal", "-shm"};
    // The start of the name of the writability probe's file (the rest is random).
    static constexpr const char* kWriteCheckPrefix = ".write-check-";
    // A push message is written under this ending and renamed when whole.
    static constexpr const char* kPushTemporaryEnding = ".tmp";

    // Before SQLite opens the database at path: refuses (std::system_error, SafeFile's refusal) anything but
    // a regular file at its name or its companions' names, since SQLite would follow a link or wait on a
    // FIFO there; create makes a missing database empty and private first (its companions take its mode).
    static void CheckDatabase(const std::filesystem::path& path, bool create);

    // Every file and folder name, a database's companions included.
    static std::span<const Entry> All();

    // True for a temporary of ours: the atomic writer's ".NAME~XXXXXX" beside one of our files, or the
    // writability probe's file.
    static bool IsTemporary(std::string_view name);
    // The start-up tidying, only while holding the folder's lock (then no other game is writing there):
    // removes our temporaries (and the push folder's unfinished messages older than a minute), and moves
    // aside, as NAME.refused-N, whatever stands at one of our names that is not what we keep there (a
    // link, a FIFO, a folder for a file), so that the game starts on fresh files. Each is logged once;
    // nothing a link leads to is touched. Returns how many names it cleared.
    static int TidyAtStart(const std::filesystem::path& folder);
};

}  // namespace engine
