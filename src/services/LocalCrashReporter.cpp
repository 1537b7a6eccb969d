#include "services/LocalCrashReporter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <unwind.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/SafeFile.h"

namespace services {
namespace {

constexpr std::size_t kBreadcrumbs = 64;

// Bytes that are not valid UTF-8 are replaced instead of making dump throw, so a report with
// broken text is still written.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// --- fatal signal path: async-signal-safe code only (fixed buffers, write(2)) ---

// The report file is opened when the first fatal signal arrives (open and mkdir are safe there), so a
// run that never crashes leaves no trace.
int fatalFd = -1;
char fatalPath[4096];
char fatalFolder[4096];
char altStack[64 * 1024];
// The file the program's own code was mapped from, and where: dladdr names the main program by the name
// it was started under, which for a program started through another is the wrong file.
char programFile[4096];
const void* programBase = nullptr;

int OpenFatalFile() {
    if (fatalFd >= 0 || !fatalPath[0]) return fatalFd;
    ::mkdir(fatalFolder, 0700);
    // Never waits on a FIFO planted at the name (the crashed game would hang in here), nor follows a link.
    const int fd =
        ::open(fatalPath, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    fatalFd = fd;
    return fatalFd;
}

// Notes the program's own file and load address, outside the handler (readlink is safe there too, but
// the program may have been replaced on disk by the time it crashes).
void NoteProgramFile() {
    const ssize_t n = ::readlink("/proc/self/exe", programFile, sizeof programFile - 1);
    programFile[n > 0 ? n : 0] = '\0';
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&NoteProgramFile), &info)) programBase = info.dli_fbase;
}

const char* FileNameOf(const Dl_info& info) {
    return programFile[0] && info.dli_fbase == programBase ? programFile : info.dli_fname;
}

struct SignalName {
    int number;
    const char* name;
};
constexpr SignalName kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}};

// Builds text without allocating, since a signal can interrupt malloc while it holds its lock. A
// character that no longer fits is dropped.
struct FixedBuffer {
    char data[16 * 1024];
    std::size_t size = 0;
    void Put(char c) {
        if (size < sizeof data - 2) data[size++] = c;
    }
    void Put(const char* text) {
        while (*text) Put(*text++);
    }
    // Puts a backslash before quotes and backslashes and leaves out control characters, which JSON
    // forbids raw inside a string.
    void PutEscaped(const char* text) {
        for (; *text; ++text) {
            unsigned char c = static_cast<unsigned char>(*text);
            if (c == '"' || c == '\\') Put('\\');
            if (c >= 0x20) Put(static_cast<char>(c));
        }
    }
    // Digits are produced lowest first and put in reverse: 305 is stored as 5, 0, 3. The do loop
    // runs once even for 0, so zero prints as one digit.
    void PutDecimal(unsigned long long v) {
        char digits[24];
        int n = 0;
        do digits[n++] = static_cast<char>('0' + v % 10);
        while ((v /= 10) != 0);
        while (n > 0) Put(digits[--n]);
    }
    void PutHex(unsigned long long v) {
        char digits[20];
        int n = 0;
        do digits[n++] = "0123456789abcdef"[v & 15];
        while ((v >>= 4) != 0);
        Put("0x");
        while (n > 0) Put(digits[--n]);
    }
};

// The return addresses on the stack, from the caller's frame on. The unwinder is linked into the
// program, so nothing is loaded on first use (backtrace() loads a library, which a handler must not
// do, and warming it up costs every start of the program).
struct Frames {
    void** at;
    int most;
    int count;
    bool skipped;  // this function's own frame
};

[[gnu::noinline]] int CaptureFrames(void** at, int most) {
#ifdef __EMSCRIPTEN__
    return 0;  // never called there: a fault in the browser is a trap, not a signal
#else
    Frames frames{at, most, 0, false};
    _Unwind_Backtrace(
        [](_Unwind_Context* context, void* data) {
            auto& f = *static_cast<Frames*>(data);
            if (!f.skipped) {
                f.skipped = true;
                return _URC_NO_REASON;
            }
            if (f.count >= f.most) return _URC_END_OF_STACK;
            const auto ip = _Unwind_GetIP(context);
            if (ip == 0) return _URC_END_OF_STACK;
            f.at[f.count++] = reinterpret_cast<void*>(ip);
            return _URC_NO_REASON;
        },
        &frames);
    return frames.count;
#endif
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    int fd = OpenFatalFile();
    if (fd >= 0) {
        static FixedBuffer line;  // static: the alternate stack is small
        line.size = 0;
        const char* name = "signal";
        for (const auto& s : kFatalSignals)
            if (s.number == signal) name = s.name;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        line.Put("{\"time\":");
        line.PutDecimal(static_cast<unsigned long long>(now.tv_sec));
        line.Put(",\"severity\":\"Fatal\",\"message\":\"Fatal signal ");
        line.Put(name);
        line.Put("\",\"stackTrace\":\"");
        void* frames[64];
        int n = CaptureFrames(frames, 64);
        for (int i = 1; i < n; ++i) {  // frame 0 is this handler
            line.Put(" @ ");
            Dl_info info{};
            if (dladdr(frames[i], &info) && info.dli_fname) {
                line.PutEscaped(info.dli_sname ? info.dli_sname : FileNameOf(info));
                line.Put('+');
                auto base = reinterpret_cast<uintptr_t>(info.dli_sname ? info.dli_saddr : info.dli_fbase);
                line.PutHex(reinterpret_cast<uintptr_t>(frames[i]) - base);
            } else {
                line.PutHex(reinterpret_cast<uintptr_t>(frames[i]));
            }
        }
        line.Put("\"}\n");
        std::size_t done = 0;
        while (done < line.size) {
            ssize_t w = write(fd, line.data + done, line.size - done);
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        fsync(fd);
    }
    // The handler was reset on entry: raising again ends the process with the signal's usual outcome.
    raise(signal);
}

}  // namespace

LocalCrashReporter::LocalCrashReporter(std::filesystem::path file, std::size_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {}

void LocalCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (value.empty()) keys_.erase(std::string(key));
    else keys_[std::string(key)] = std::string(value);
}

void LocalCrashReporter::Log(std::string_view line) {
    std::lock_guard lock(mutex_);
    // Keeps the newest 64 lines: adding a 65th removes the oldest.
    breadcrumbs_.emplace_back(line);
    while (breadcrumbs_.size() > kBreadcrumbs) breadcrumbs_.pop_front();
}

// The lock is held through the file write, so threads cannot rotate or append at the same time.
// Keys and breadcrumbs are not cleared, so later reports can repeat them.
void LocalCrashReporter::RecordNonFatal(std::string_view message, std::string_view stackTrace) {
    std::lock_guard lock(mutex_);
    // The severity comes from a custom key that the caller must set beforehand; without it the
    // field is empty.
    auto it = keys_.find(kSeverityKey);
    nlohmann::json report = {
        {"time",
         std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()},
        {"severity", it == keys_.end() ? std::string() : it->second},
        {"message", std::string(message)},
        {"stackTrace", std::string(stackTrace)},
        {"keys", keys_},
        {"log", breadcrumbs_},
    };
    Append(Dump(report) + "\n");
}

void LocalCrashReporter::Append(const std::string& line) {
    std::error_code ec;
    if (!file_.parent_path().empty()) engine::SafeFile::CreatePrivateFolder(file_.parent_path());
    auto size = std::filesystem::file_size(file_, ec);
    // Rotates before a write that would pass the limit: at maxBytes_ 1000, a 950-byte file and a
    // 60-byte line cause a rename first. The rename replaces an earlier ".1", so one old file is
    // kept. When the file does not exist yet, ec is set and this is skipped.
    if (!ec && size + line.size() > maxBytes_) {
        std::filesystem::rename(file_, file_.string() + ".1", ec);
    }
    // A link planted at the name is refused rather than followed out of the data folder.
    int fd = engine::SafeFile::OpenAppend(file_, engine::FileAccess::Private);
    // One write per line so that concurrent writers (the fatal handler, another process) never interleave.
    ssize_t written = ::write(fd, line.data(), line.size());
    // Saved at once, because close may change errno.
    int error = errno;
    ::close(fd);
    // A short write sets no errno, so it is reported as ENOSPC.
    if (written != static_cast<ssize_t>(line.size()))
        throw std::system_error(written < 0 ? error : ENOSPC, std::generic_category(),
                                "cannot write " + file_.string());
}

void LocalCrashReporter::InstallFatalSignalHandlers(const std::filesystem::path& file) {
    const std::string path = file.string(), folder = file.parent_path().string();
    if (path.size() >= sizeof fatalPath || folder.size() >= sizeof fatalFolder) return;
    int old = fatalFd;
    fatalFd = -1;
    if (old >= 0) ::close(old);
    std::memcpy(fatalFolder, folder.c_str(), folder.size() + 1);
    std::memcpy(fatalPath, path.c_str(), path.size() + 1);

    NoteProgramFile();
#ifdef __EMSCRIPTEN__
    // The browser raises no signals for faults: a trap ends the program in the page's own error report.
    return;
#endif
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const auto& s : kFatalSignals) sigaction(s.number, &action, nullptr);
}

}  // namespace services
