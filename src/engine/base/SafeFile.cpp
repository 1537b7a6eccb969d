/*
 * Writes, reads, moves and deletes files through POSIX calls, turning most failures into a
 * std::system_error that carries errno and the path. An OutputFile picks its destination in the
 * constructor, gathers bytes in a buffer, and only Commit flushes, syncs, closes and renames, in
 * that order; before that the target is untouched unless it is written straight. The Own functions
 * look at a name with lstat and refuse anything but a regular file, and OpenOwn repeats the test
 * on the open descriptor. Since errno carries the cause between steps, it is saved before any
 * cleanup call that could change it.
 */
#include "engine/base/SafeFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/base/TemporaryFiles.h"

namespace engine {
namespace {

// Both the fill limit of the output buffer and the size from which a write can bypass it.
constexpr std::size_t kBufferSize = 64 * 1024;
// Forty links are followed; a forty-first gives ELOOP, which also ends a loop such as a -> b -> a.
constexpr int kMaxLinks = 40;
// Attempts at a fixed name that another writer keeps taking between our unlink and our create.
constexpr int kFreshAttempts = 16;

[[noreturn]] void Fail(int error, const std::string& what, const std::string& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path);
}

// The shared mode already has the umask taken out, because fchmod, unlike open, does not apply it.
mode_t ModeFor(FileAccess access) { return access == FileAccess::Private ? 0600 : SafeFile::SharedMode(); }

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so appending "/" and a name always
// yields a usable path.
std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symlinks at the name itself (not in the folders above it) to what they lead to.
std::string ResolveLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        // A missing name ends the walk as well, so a dangling link resolves to the file it would
        // lead to, and that file can then be created.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (hops == kMaxLinks) Fail(ELOOP, "Cannot resolve", path);
        char link[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0) Fail(errno, "Cannot resolve", path);
        std::string next(link, static_cast<std::size_t>(n));
        // A relative link text counts from the folder of the link, not from the working directory:
        // /a/b holding "../c" becomes /a/../c.
        path = next.front() == '/' ? next : ParentOf(path) + "/" + next;
    }
}

// A unique sibling of target, created exclusively. The suffix is short, and the target's name is cut
// where needed, so that a target whose name is at the length limit still gets one.
int CreateTemporary(const std::string& target, std::string& temp) {
    TemporaryFiles::SweepStale(ParentOf(target), NameOf(target));
    // The temporary file shares the target's folder because rename works only within one file
    // system.
    temp = ParentOf(target) + "/" + TemporaryFiles::Pattern(NameOf(target));
    // mkostemp writes the unique name into temp itself, so the caller gets back the name that was
    // really created.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        // An empty temp means that there is nothing to unlink or rename, so a failed creation must
        // not leave the pattern behind.
        temp.clear();
        Fail(error, "Cannot create a temporary file beside", target);
    }
    return fd;
}

// The error code is ignored in the message: the what() text of system_error joins Refuse's own
// text, such as "Refused a link at PATH", with this explanation.
class Refusal : public std::error_category {
public:
    const char* name() const noexcept override { return "data folder"; }
    std::string message(int) const override {
        return "the data folder holds regular files only, and links there are not followed";
    }
};

[[noreturn]] void Refuse(const std::string& path, mode_t mode) {
    throw std::system_error(EPERM, SafeFile::RefusedCategory(),
                            std::string("Refused ") + SafeFile::KindOf(mode) + " at " + path);
}

// The mode of what stands at path (not following a link), or none when nothing does.
std::optional<mode_t> StandingAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return info.st_mode;
    // Only ENOENT counts as nothing there; another error, such as a folder that may not be
    // searched, throws instead of passing for a missing file.
    if (errno == ENOENT) return std::nullopt;
    Fail(errno, "Cannot look at", path);
}

// After a failed open of an own file: the refusal when something other than a regular file stands there,
// else the open's own error.
[[noreturn]] void FailOpenOwn(int error, const std::string& path) {
    // The open's errno arrives as a parameter because the lstat in here can overwrite it.
    if (auto mode = StandingAt(path); mode && !S_ISREG(*mode)) Refuse(path, *mode);
    Fail(error, "Cannot open", path);
}

// Opens an own file for use: a link is not followed, a FIFO not waited on, and the open descriptor is
// checked again, since the name may change between the look and the open.
int OpenOwn(const std::string& path, int flags, mode_t mode) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) FailOpenOwn(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        // info starts zeroed, so a mode of 0 means that fstat itself failed; any other mode here
        // belongs to something that is not a regular file.
        if (info.st_mode != 0) Refuse(path, info.st_mode);
        Fail(error, "Cannot stat", path);
    }
    // Regular files ignore the flag; cleared so that nothing downstream sees a short write for it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string ReadDescriptor(int fd, const std::string& path) {
    struct stat info {};
    std::string data;
    // The size is only a hint for the reservation. Reading goes on until read returns 0, so a file
    // that grows, or reports size 0 as those in /proc do, is still read to its end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "Cannot read", path);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

// Closes the descriptor on every way out, including a throw from ReadDescriptor.
struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// Syncing a file does not cover its directory entry, so the folder is synced after the rename.
void SyncFolderOf(const std::string& path) {
    int fd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the content is safe; only the rename's durability is unconfirmed
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path, FileAccess access, FilePlace place) {
    const std::string given = path.string();
    if (given.empty()) Fail(ENOENT, "Cannot write to", "an empty file name");
    buffer_.reserve(kBufferSize);
    if (given == kStandardOutput) {
        // Whatever the streams hold goes first, so that the bytes keep their order.
        std::cout.flush();
        std::fflush(stdout);
        target_ = given;
        // ownsFd_ stays false and temp_ empty, so neither Commit nor Abandon closes standard
        // output or renames anything.
        fd_ = STDOUT_FILENO;
        return;
    }
    struct stat info {};
    bool exists = false;
    if (place == FilePlace::OwnFolder) {
        target_ = given;
        // lstat reports a link as a link, which the check below then refuses; the other branch
        // uses stat to see what it leads to.
        exists = ::lstat(target_.c_str(), &info) == 0;
    } else {
        // What the name leads to as the kernel follows it: /dev/stdout and its kin lead to a pipe or a
        // terminal through links whose text names no file.
        const bool special = ::stat(given.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
        target_ = special ? given : ResolveLinks(given);
        exists = special || ::stat(target_.c_str(), &info) == 0;
    }
    // errno still comes from the stat or lstat that set exists to false, so no call may come
    // between them.
    if (!exists && errno != ENOENT) Fail(errno, "Cannot write to", target_);
    // Must precede the folder test, so that a folder in the data folder gives the refusal and not
    // EISDIR.
    if (exists && place == FilePlace::OwnFolder && !S_ISREG(info.st_mode)) Refuse(target_, info.st_mode);
    if (exists && S_ISDIR(info.st_mode)) Fail(EISDIR, "Cannot write to", target_);
    if (exists && !S_ISREG(info.st_mode)) {
        // A device, FIFO or terminal is written into, never replaced by a regular file.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) Fail(errno, "Cannot open", target_);
        ownsFd_ = true;
        return;
    }
    fd_ = CreateTemporary(target_, temp_);
    ownsFd_ = true;
    // Tracked as soon as the file exists, so that an interrupted run can remove it too.
    tempTicket_ = TemporaryFiles::Track(temp_);
    // mkostemp makes 0600; a replaced file keeps its mode (and owner where we may), a new one gets access.
    const mode_t mode = exists ? (info.st_mode & 07777) : ModeFor(access);
    // A failed change of owner is tolerated. It comes before fchmod because chown can clear the
    // set-user-ID and set-group-ID bits.
    if (exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()))
        (void)!::fchown(fd_, info.st_uid, info.st_gid);
    if (::fchmod(fd_, mode) != 0) {
        int error = errno;
        // The destructor does not run for a constructor that throws, so the temporary file is
        // removed by hand here.
        Abandon();
        Fail(error, "Cannot set the mode of", target_);
    }
}

OutputFile::~OutputFile() {
    if (!committed_) Abandon();
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

// Drops this object's own unfinished file first. The source is left marked committed with no
// descriptor, so its destructor does nothing and its Write throws EBADF.
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this == &other) return *this;
    if (!committed_) Abandon();
    fd_ = std::exchange(other.fd_, -1);
    ownsFd_ = std::exchange(other.ownsFd_, false);
    committed_ = std::exchange(other.committed_, true);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    tempTicket_ = std::exchange(other.tempTicket_, -1);
    buffer_ = std::move(other.buffer_);
    return *this;
}

// Can run in any state, even twice: each resource is reset once released. Bytes still in the
// buffer are discarded, while those already sent to a device or standard output stay sent.
void OutputFile::Abandon() noexcept {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    TemporaryFiles::Untrack(std::exchange(tempTicket_, -1));
    buffer_.clear();
}

void OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0) Fail(EBADF, "Cannot write to", target_);
    // With 60,000 bytes held, 10,000 more would pass 65,536, so the 60,000 go out first and the
    // 10,000 are buffered. A piece of 65,536 or more that does not fit goes straight to the
    // descriptor, after the flush that keeps the order.
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush();
        if (bytes.size() >= kBufferSize) {
            SafeFile::WriteFully(fd_, bytes, target_ == kStandardOutput ? "standard output" : target_);
            return;
        }
    }
    buffer_.append(bytes);
}

void OutputFile::Flush() {
    SafeFile::WriteFully(fd_, buffer_, target_ == kStandardOutput ? "standard output" : target_);
    buffer_.clear();
}

void OutputFile::Commit() {
    if (committed_ || fd_ < 0) Fail(EBADF, "Cannot finish", target_);
    try {
        Flush();
        // The content must be on disk before the rename, or a crash could leave the target's name
        // on incomplete data. Files written straight are skipped, since pipes and terminals do not
        // support fsync.
        if (!temp_.empty() && ::fsync(fd_) != 0) Fail(errno, "Cannot flush", target_);
        if (ownsFd_) {
            // fd_ is given up before close, so that Abandon cannot close the same number again if
            // close reports an error.
            const int fd = std::exchange(fd_, -1);
            ownsFd_ = false;
            if (::close(fd) != 0) Fail(errno, "Cannot close", target_);
        }
        if (!temp_.empty()) {
            if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno, "Cannot rename over", target_);
            // The temporary name no longer exists after the rename, so it is forgotten and
            // untracked before anything could try to unlink it.
            temp_.clear();
            TemporaryFiles::Untrack(std::exchange(tempTicket_, -1));
            SyncFolderOf(target_);
        }
    } catch (...) {
        Abandon();
        // A failed Commit is final: a second call throws EBADF, and the destructor has nothing
        // left to clean up.
        committed_ = true;
        throw;
    }
    fd_ = -1;
    committed_ = true;
}

void OutputFile::WriteAll(const std::filesystem::path& path, std::string_view bytes, FileAccess access,
                          FilePlace place) {
    OutputFile file(path, access, place);
    file.Write(bytes);
    file.Commit();
}

void SafeFile::WriteFresh(const std::string& path, std::string_view data, FileAccess access, bool sync) {
    int fd = -1;
    // O_EXCL makes open fail with EEXIST if the name reappears after the unlink. Only that error
    // is retried, up to 16 attempts in all; any other throws at once.
    for (int attempt = 0; fd < 0; ++attempt) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, "Cannot remove", path);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ModeFor(access));
        if (fd < 0 && (errno != EEXIST || attempt + 1 == kFreshAttempts)) Fail(errno, "Cannot create", path);
    }
    try {
        WriteFully(fd, data, path);
        if (sync && ::fsync(fd) != 0) Fail(errno, "Cannot flush", path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) Fail(errno, "Cannot close", path);
}

// access matters only when the file is created; an existing one keeps its mode. O_APPEND places
// each write at the current end, even with several writers.
int SafeFile::OpenAppend(const std::string& path, FileAccess access) {
    return OpenOwn(path, O_WRONLY | O_CREAT | O_APPEND, ModeFor(access));
}

void SafeFile::WriteFully(int fd, std::string_view data, const std::string& what) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "Cannot write", what);
        }
        // Without this, a write that accepts nothing would repeat forever.
        if (n == 0) Fail(EIO, "Cannot write", what);
        // If 60 of 100 bytes are taken, the next round offers the remaining 40.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string SafeFile::ReadAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(errno, "Cannot open", path);
    Closer closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(errno, "Cannot stat", path);
    // Opening a folder for reading succeeds, so the kind is checked on the descriptor.
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, "Cannot read", path);
    return ReadDescriptor(fd, path);
}

std::optional<std::string> SafeFile::ReadOwn(const std::string& path) {
    const auto mode = StandingAt(path);
    // Only a name missing at this look gives none; a file removed before the open below throws
    // ENOENT.
    if (!mode) return std::nullopt;
    if (!S_ISREG(*mode)) Refuse(path, *mode);
    Closer closer{OpenOwn(path, O_RDONLY, 0)};
    return ReadDescriptor(closer.fd, path);
}

void SafeFile::ReplaceOwn(const std::string& path, std::string_view data) {
    OutputFile::WriteAll(path, data, FileAccess::Private, FilePlace::OwnFolder);
}

void SafeFile::CheckOwn(const std::string& path) {
    if (auto mode = StandingAt(path); mode && !S_ISREG(*mode)) Refuse(path, *mode);
}

// An existing file keeps its content and mode. O_EXCL settles a race with another creator: on
// EEXIST, what now stands there is checked again.
void SafeFile::PrepareOwn(const std::string& path) {
    CheckOwn(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    else if (errno != EEXIST) Fail(errno, "Cannot create", path);
    else CheckOwn(path);
}

std::optional<std::string> SafeFile::MoveAside(const std::string& path, std::string_view tag) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + "." + std::string(tag) + "-" + std::to_string(n);
        // RENAME_NOREPLACE tests and renames in one step, so no other file can be overwritten in
        // between. If PATH.TAG-1 is taken, TAG-2 is tried, up to 999; an error other than EEXIST
        // ends the search with errno kept.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

const char* SafeFile::KindOf(unsigned mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something other than a file";
}

// Error categories compare by address, so this must return the same object on each call for
// callers to recognise a refusal.
const std::error_category& SafeFile::RefusedCategory() {
    static const Refusal category;
    return category;
}

bool SafeFile::DeleteIfExists(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    // ENOTDIR means that something above the name is not a folder, so nothing can exist at path.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Fail(errno, "Cannot delete", path);
}

void SafeFile::CreatePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) Fail(ENOENT, "Cannot create", "a folder without a name");
    std::error_code ec;
    const auto parent = folder.parent_path();
    // The error is not examined here: if the parents could not be made, the mkdir below fails and
    // reports why.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    const int error = errno;
    struct stat info {};
    // An existing folder, or a link to one, is accepted and its mode left alone.
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
    Fail(error == EEXIST ? ENOTDIR : error, "Cannot create the folder", folder.string());
}

unsigned SafeFile::SharedMode() {
    // Read without changing it: setting the umask to learn it would race with other threads' creates.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text after the six characters of "Umask:"; 0022 gives 0666 & ~0022 =
        // 0644.
        if (line.rfind("Umask:", 0) == 0)
            return 0666u & ~static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // Fallback when /proc gives no such line. umask can be read only by setting it, so it is set
    // and restored at once; the mutex keeps two callers here from taking each other's 022 for the
    // real mask.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace engine
