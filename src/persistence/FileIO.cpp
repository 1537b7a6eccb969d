#include "persistence/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace StandardModule {
namespace {

[[noreturn]] void Fail(int error, const std::string& what, const std::string& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

void WriteFully(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "Cannot write", path);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void CloseChecked(Descriptor& file, const std::string& path) {
    if (::close(file.Release()) != 0) Fail(errno, "Cannot close", path);
}

std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string FileIO::ReadAll(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) Fail(errno, "Cannot open", path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) Fail(errno, "Cannot stat", path);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, "Cannot read", path);
    std::string data;
    if (info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "Cannot read", path);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void FileIO::WriteAll(const std::string& path, std::string_view data, bool sync) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) Fail(errno, "Cannot create", path);
    WriteFully(file.get(), data, path);
    if (sync && ::fsync(file.get()) != 0) Fail(errno, "Cannot flush", path);
    CloseChecked(file, path);
}

void FileIO::ReplaceAtomically(const std::string& target, std::string_view data) {
    const std::string partial = target + kPartialSuffix;
    try {
        WriteAll(partial, data, true);
        if (::rename(partial.c_str(), target.c_str()) != 0) Fail(errno, "Cannot rename over", target);
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
    // Make the rename itself durable; the content is already safe either way.
    Descriptor directory(::open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
}

void FileIO::CopyAtomically(const std::string& source, const std::string& target) {
    ReplaceAtomically(target, ReadAll(source));
}

bool FileIO::DeleteIfExists(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Fail(errno, "Cannot delete", path);
}

}  // namespace StandardModule
