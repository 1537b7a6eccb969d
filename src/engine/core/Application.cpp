#include "engine/core/Application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "engine/base/Debug.h"
#include "engine/base/ProgramFolders.h"
#include "engine/base/SafeFile.h"
#include "engine/core/DataFolderFiles.h"
#include "engine/core/ObjectRegistry.h"

namespace engine {
namespace {

std::mutex pathMutex;
std::filesystem::path dataPath;
std::filesystem::path assetRoot;
std::atomic<bool> quitRequested{false};
bool paused = false;
bool focused = true;

bool fallbackIsTemporary = false;
std::filesystem::path createdPath;  // the folder persistentDataPath() has made sure of

// An absolute variable only: a relative one would put the data wherever the program happens to start.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// The account's home folder from /etc/passwd, read directly: the C library's lookup would load its name
// service modules, which a statically linked program cannot do safely. Empty when not found or relative.
std::filesystem::path HomeFromAccountFile(uid_t uid) {
    std::ifstream accounts("/etc/passwd");
    for (std::string line; std::getline(accounts, line);) {
        // name:password:uid:gid:comment:home:shell
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t colon = line.find(':', start);
            fields.push_back(line.substr(start, colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        if (fields.size() < 7 || fields[2] != std::to_string(uid)) continue;
        return fields[5].rfind('/', 0) == 0 ? std::filesystem::path(fields[5]) : std::filesystem::path();
    }
    return {};
}

// Without HOME and XDG_DATA_HOME: the account's home folder, else a fresh private folder of this run. Never a
// shared, guessable name (another user could create it first and read or plant files there).
std::filesystem::path DefaultDataPath(bool makeTemporary = true) {
    fallbackIsTemporary = false;
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty()) return xdg / "lexigrid";
    auto home = FromEnvironment("HOME");
    if (home.empty()) home = HomeFromAccountFile(::getuid());
    if (!home.empty()) return home / ".local" / "share" / "lexigrid";
    if (!makeTemporary) return {};
    std::string pattern = (std::filesystem::temp_directory_path() / "lexigrid-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    fallbackIsTemporary = true;
    return pattern;
}

}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
    std::lock_guard lock(pathMutex);
    if (dataPath.empty()) dataPath = DefaultDataPath();
    if (createdPath != dataPath) {
        // Made when first asked for, so that commands that write nothing leave nothing behind.
        try {
            SafeFile::CreatePrivateFolder(dataPath);
        } catch (const std::exception&) {
            // Reported by CheckPersistentDataFolder at start-up; each write reports its own failure.
        }
        createdPath = dataPath;
    }
    return dataPath;
}

std::filesystem::path Application::plannedPersistentDataPath() {
    std::lock_guard lock(pathMutex);
    if (dataPath.empty())
        dataPath = DefaultDataPath(false);  // no temporary folder made for a command that may not write
    return dataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path, bool create) {
    {
        std::lock_guard lock(pathMutex);
        dataPath = path;
        createdPath.clear();
    }
    if (create && !path.empty()) persistentDataPath();
}

std::filesystem::path Application::chosenPersistentDataPath() {
    std::lock_guard lock(pathMutex);
    return dataPath;
}

std::string Application::CheckPersistentDataFolder() {
    const std::filesystem::path folder = persistentDataPath();
    if (folder.empty()) return "no data folder could be made; progress and logs are not kept";
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "the data folder " + folder.string() + " is not a folder; progress, logs and crash reports are not kept";
    // Creating a file is the one test that covers a read-only mount, missing rights and a full inode table.
    std::string probe = (folder / (std::string(DataFolderFiles::kWriteCheckPrefix) + "XXXXXX")).string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return "the data folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
               "); progress, logs and crash reports are not kept";
    }
    ::close(fd);
    ::unlink(probe.c_str());
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0)
        return "the disk holding the data folder " + folder.string() + " is full; progress and logs may be lost";
    bool temporary;
    {
        std::lock_guard lock(pathMutex);
        temporary = fallbackIsTemporary && folder == dataPath;
    }
    if (temporary)
        return "neither HOME nor XDG_DATA_HOME is set; progress is kept in " + folder.string() + " for this run only";
    return {};
}

bool Application::LockPersistentDataFolder(std::string& why) {
    static std::mutex lockMutex;
    static int lockFd = -1;
    static std::filesystem::path lockedFolder;
    std::lock_guard guard(lockMutex);
    const std::filesystem::path folder = persistentDataPath();
    if (lockFd >= 0 && lockedFolder == folder) return true;
    const std::string file = (folder / kLockFileName).string();
    int fd = -1;
    try {
        fd = SafeFile::OpenAppend(file, FileAccess::Private);
    } catch (const std::system_error& e) {
        // A link or a FIFO at the lock's name would let a second game in (or hold this one): not started.
        if (e.code().category() == SafeFile::RefusedCategory()) {
            why = std::string(e.what()) + "; remove it, or give another --data-dir";
            return false;
        }
        // An unwritable folder is warned about on its own; there is nothing to protect from a second writer.
        why = e.what();
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        why = error == EWOULDBLOCK ? "another Lexigrid is running on the data folder " + folder.string() +
                                         "; close it first, or give another --data-dir"
                                   : std::string("cannot lock ") + file + ": " + std::strerror(error);
        return error != EWOULDBLOCK;
    }
    if (lockFd >= 0) ::close(lockFd);
    lockFd = fd;  // held until the process ends; the kernel lets go of it however the process ends
    lockedFolder = folder;
    return true;
}

bool Application::PersistentDataFolderInUse() {
    const std::string file = (plannedPersistentDataPath() / kLockFileName).string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused while the game holds its exclusive one.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

const std::filesystem::path& Application::assetsPath() {
    std::lock_guard lock(pathMutex);
    if (assetRoot.empty()) assetRoot = ProgramFolders::DefaultAssets();
    return assetRoot;
}

void Application::SetAssetsPath(const std::filesystem::path& path) {
    std::lock_guard lock(pathMutex);
    assetRoot = path;
}

std::string Application::version() { return LEXIGRID_VERSION; }
std::string Application::productName() { return "Lexigrid"; }
std::string Application::identifier() { return "org.lexigrid.game"; }
std::string Application::platform() { return "Linux"; }

std::string Application::systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) return "en";
        return v.substr(0, v.find_first_of("_.@"));
    }
    return "en";
}

std::string Application::deviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Linux PC";
    return std::string(u.sysname) + " " + u.machine;
}

void Application::OpenLogFile() {
    const std::filesystem::path folder = persistentDataPath();
    const std::filesystem::path log = folder / DataFolderFiles::kLog;
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(log, ec)))
        std::filesystem::rename(log, folder / DataFolderFiles::kPreviousLog, ec);
    std::string error;
    if (!Debug::SetLogFile(log, &error)) Debug::LogWarning("[Application] No log file: " + error);
}

void Application::Quit() { quitRequested = true; }
bool Application::IsQuitRequested() { return quitRequested; }
void Application::ResetQuitRequest() { quitRequested = false; }

void Application::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    ObjectRegistry::Instance().BroadcastPause(value);
    pauseChanged().Invoke(value);
}

Event<bool>& Application::pauseChanged() {
    static Event<bool>* event = new Event<bool>;
    return *event;
}

bool Application::isPaused() { return paused; }
void Application::ResetPauseState() {
    paused = false;
    focused = true;
}

void Application::SetFocused(bool value) {
    if (focused == value) return;
    focused = value;
    focusChanged().Invoke(value);
}

bool Application::isFocused() { return focused; }

Event<bool>& Application::focusChanged() {
    static Event<bool>* event = new Event<bool>;
    return *event;
}

}  // namespace engine
