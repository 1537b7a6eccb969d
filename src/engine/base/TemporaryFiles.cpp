#include "engine/base/TemporaryFiles.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

constexpr int kSlots = 16;
constexpr const char* kSuffix = "~XXXXXX";
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler may read: a path is complete before its slot says so.
enum SlotState { kFree, kFilling, kTracked };
struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
Slot slots[kSlots];

void OnSignal(int number) {
    const int saved = errno;
    for (Slot& slot : slots)
        if (slot.state.load() == kTracked) ::unlink(slot.path);
    errno = saved;
    // The action is the default again (SA_RESETHAND): the signal ends the program as it would have.
    ::raise(number);
}

// Only where nobody else handles the signal: a handler of the program's own does its cleanup itself
// (and an OutputFile left behind removes its temporary when it is destroyed).
void InstallHandlers() {
    for (int number : kSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace

int TemporaryFiles::Track(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kTracked);
        return i;
    }
    return -1;
}

void TemporaryFiles::Untrack(int ticket) noexcept {
    if (ticket >= 0 && ticket < kSlots) slots[ticket].state.store(kFree);
}

std::string TemporaryFiles::Pattern(const std::string& name) {
    const std::size_t extra = 1 + std::strlen(kSuffix);
    return "." + (name.size() + extra > NAME_MAX ? name.substr(0, NAME_MAX - extra) : name) + kSuffix;
}

void TemporaryFiles::SweepStale(const std::string& folder, const std::string& name) {
    const std::string pattern = Pattern(name);
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.size() != pattern.size() || found.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = folder + "/" + found;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (now - info.st_mtime >= kStaleSeconds) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace engine
