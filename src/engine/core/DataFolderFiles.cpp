/*
 * Holds the table of names the program owns in its data folder and tidies that folder from it at
 * start. TidyAtStart removes leftover temporary files, moves aside whatever is of the wrong kind
 * for its entry, and returns the two counts added together. IsTemporary looks for a table name
 * inside the temporary's name, so a new file needs an entry before its leftovers are swept. The
 * caller must already hold the folder's lock, since the lock file is skipped and most temporaries
 * are removed whatever their age.
 */
#include "engine/core/DataFolderFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <stdio.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/SafeFile.h"

namespace engine {
namespace {

using Kind = DataFolderFiles::Kind;

// The names below, each database with its companions after it.
const std::vector<DataFolderFiles::Entry>& Entries() {
    // Static because the entries keep only c_str() pointers into these strings: the vector must
    // live as long as the table and must not change once the table is built.
    static const std::vector<std::string> companions = [] {
        std::vector<std::string> names;
        for (const char* database : {DataFolderFiles::kPlayerPrefs, DataFolderFiles::kEvents})
            for (const char* companion : DataFolderFiles::kDatabaseCompanions)
                names.push_back(std::string(database) + companion);
        return names;
    }();
    static const std::vector<DataFolderFiles::Entry> entries = [] {
        std::vector<DataFolderFiles::Entry> list = {
            {DataFolderFiles::kSave, Kind::File, "the level in play"},
            {DataFolderFiles::kLock, Kind::File, "the lock one running game holds"},
            {DataFolderFiles::kLog, Kind::File, "this run's log"},
            {DataFolderFiles::kPreviousLog, Kind::File, "the previous run's log"},
            {DataFolderFiles::kCrashReports, Kind::File, "crash reports"},
            {DataFolderFiles::kPreviousCrashReports, Kind::File, "older crash reports"},
            {DataFolderFiles::kProtectedKey, Kind::File, "the install's key for protected settings"},
            {DataFolderFiles::kRemoteConfig, Kind::File, "fetched and active remote configuration"},
            {DataFolderFiles::kPushFolder, Kind::Folder, "push messages waiting for the game"},
            {DataFolderFiles::kDailyRecord, Kind::File, "the daily challenge's record (enciphered)"},
            {DataFolderFiles::kOlderDailyRecord, Kind::File, "an older release's daily record, moved on start"},
            {DataFolderFiles::kNotifications, Kind::File, "the schedule of reminders"},
            {DataFolderFiles::kContentCache, Kind::Folder, "downloaded content packages, by name and hash"},
            {DataFolderFiles::kPlayerPrefs, Kind::File, "the settings database"},
            {DataFolderFiles::kEvents, Kind::File, "the analytics events database"},
        };
        for (const auto& name : companions) list.push_back({name.c_str(), Kind::File, "a database's journal"});
        return list;
    }();
    return entries;
}

// Only the length is tested; the six characters themselves may be anything.
bool EndsWithRandomPart(std::string_view name, std::size_t from) {
    constexpr std::size_t kRandom = 6;  // mkstemp's XXXXXX
    return name.size() == from + kRandom;
}

}  // namespace

void DataFolderFiles::CheckDatabase(const std::filesystem::path& path, bool create) {
    if (create) SafeFile::PrepareOwn(path);
    else SafeFile::CheckOwn(path);
    // The companions are only checked, even with create set; PrepareOwn is for the database file
    // alone.
    for (const char* companion : kDatabaseCompanions) SafeFile::CheckOwn(path.string() + companion);
}

std::span<const DataFolderFiles::Entry> DataFolderFiles::All() { return Entries(); }

bool DataFolderFiles::IsTemporary(std::string_view name) {
    const std::string_view probe = kWriteCheckPrefix;
    if (name.starts_with(probe)) return EndsWithRandomPart(name, probe.size());
    if (!name.starts_with('.')) return false;
    for (const auto& entry : Entries()) {
        const std::string_view own = entry.name;
        // An entry "a.db" matches ".a.db~Xy12Zq": the name starts at 1, '~' stands at 4 + 1 = 5,
        // and the random part runs from 6 to the full length of 12. Demanding '~' right after the
        // name lets the loop go on when one entry is the beginning of another, as a database is of
        // its companions.
        if (entry.kind == Kind::File && name.substr(1).starts_with(own) && name.size() > own.size() + 1 &&
            name[own.size() + 1] == '~')
            return EndsWithRandomPart(name, own.size() + 2);
    }
    return false;
}

namespace {

int SetAsideStrangers(const std::filesystem::path& folder) {
    int moved = 0;
    for (const auto& entry : DataFolderFiles::All()) {
        if (std::string_view(entry.name) == DataFolderFiles::kLock) continue;  // ours: the caller holds it
        const std::filesystem::path path = folder / entry.name;
        struct stat info {};
        // lstat judges a link itself, so even a link to a regular file counts as the wrong kind. A
        // name that is absent needs nothing.
        if (::lstat(path.c_str(), &info) != 0) continue;
        const bool expected = entry.kind == Kind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
        if (expected) continue;
        const std::string kind = SafeFile::KindOf(info.st_mode);
        if (auto aside = SafeFile::MoveAside(path, "refused")) {
            ++moved;
            Debug::LogWarning("[Application] Found " + kind + " at " + path.string() + " where " + entry.holds +
                              " belongs; moved it to " + *aside + " (links there are never followed)");
        } else {
            Debug::LogWarning("[Application] Found " + kind + " at " + path.string() +
                              " and cannot move it aside: " + std::strerror(errno));
        }
    }
    return moved;
}

int SweepTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    // isOurs is asked twice: by name alone, which spares unrelated files the stat call, then with
    // the file's details.
    const auto sweep = [&](const std::filesystem::path& where, auto isOurs) {
        // Opened without following a link, so a link planted at the push folder's name sweeps nothing.
        const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        // On success the stream owns fd and closedir closes it; only the failure branch closes it
        // by hand.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            struct stat info {};
            const std::string name = entry->d_name;
            // Looking up and unlinking relative to fd keeps both on the folder that was opened,
            // even if its path comes to mean another one meanwhile.
            if (!isOurs(name) || ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(info.st_mode) || !isOurs(name, info)) continue;
            if (::unlinkat(fd, name.c_str(), 0) == 0) {
                ++removed;
                Debug::Log("[Application] Removed the leftover temporary file " + (where / name).string());
            }
        }
        ::closedir(dir);
    };
    struct Own {
        bool operator()(const std::string& name) const { return DataFolderFiles::IsTemporary(name); }
        bool operator()(const std::string&, const struct stat&) const { return true; }
    };
    sweep(folder, Own{});
    struct UnfinishedMessage {
        bool operator()(const std::string& name) const { return name.ends_with(DataFolderFiles::kPushTemporaryEnding); }
        // A message being written by a push command right now is left to it.
        bool operator()(const std::string&, const struct stat& info) const {
            // A message last written 30 seconds ago stays, one of 61 seconds goes. A time in the
            // future gives a negative age, so that file stays too.
            return std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime) >
                   std::chrono::minutes(1);
        }
    };
    sweep(folder / DataFolderFiles::kPushFolder, UnfinishedMessage{});
    return removed;
}

}  // namespace

int DataFolderFiles::TidyAtStart(const std::filesystem::path& folder) {
    // C++ leaves the order of these two calls open, so neither may rely on the other having run.
    // The sweep therefore refuses a linked push folder by itself instead of counting on it having
    // been moved aside.
    return SweepTemporaries(folder) + SetAsideStrangers(folder);
}

}  // namespace engine
