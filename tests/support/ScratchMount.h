#pragma once
// A small file system of its own for a test: a tmpfs mounted in a child process's private mount table,
// so a test can fill a disk or make a folder read-only without touching the machine (and nothing is left
// mounted, whatever the test does).
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace testsupport {

inline bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// In a fresh mount namespace: a folder where a mount stays in this namespace, or "skip: why". Mounts are
// made private from the root down; where the root is no mount point (a chroot), a mount point that is
// visible here is made private instead and a folder on it is mounted over (for this namespace only).
// `made`: the folder was made for the mount (and is removed after it).
inline std::string PrivateMountPoint(bool& made) {
    std::string why;
    auto privately = [&why](const char* mount) {
        if (::mount("none", mount, nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
        why += std::string(why.empty() ? "" : "; ") + mount + ": " + std::strerror(errno);
        return false;
    };
    if (privately("/")) {
        std::string point = (std::filesystem::temp_directory_path() / "lexigrid-mount-XXXXXX").string();
        made = ::mkdtemp(point.data()) != nullptr;
        return made ? point : "skip: no mount point (" + std::string(std::strerror(errno)) + ")";
    }
    // {made private, mounted over}
    const std::pair<const char*, const char*> fallbacks[] = {
        {"/tmp", "/tmp"}, {"/dev/shm", "/dev/shm"}, {"/dev", "/dev/shm"}};
    for (const auto& [mount, over] : fallbacks)
        if (std::filesystem::is_directory(over) && privately(mount)) return over;
    return "skip: cannot make mounts private (" + why + ")";
}

// Runs body(mountPoint) in a child with a tmpfs of `bytes` at mountPoint. Returns what body returns (empty
// for success), or text starting with "skip:" when this machine allows no private mounts.
inline std::string InScratchMount(std::size_t bytes,
                                  const std::function<std::string(const std::filesystem::path&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "skip: no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "skip: no fork";
    if (child == 0) {
        ::close(fds[0]);
        auto finish = [&](const std::string& result) {
            (void)!::write(fds[1], result.data(), result.size());
            ::_exit(0);
        };
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid == 0) {
            if (::unshare(CLONE_NEWNS) != 0) finish("skip: no mount namespace");
        } else {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) finish("skip: no user namespace");
            WriteProcFile("/proc/self/setgroups", "deny");
            if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                finish("skip: no id map");
        }
        bool madeHere = false;
        const std::string point = PrivateMountPoint(madeHere);
        if (point.rfind("skip:", 0) == 0) finish(point);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0)
            finish("skip: cannot mount a tmpfs at " + point + ": " + std::strerror(errno));
        std::string result;
        try {
            result = body(point);
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        ::umount2(point.c_str(), MNT_DETACH);
        if (madeHere) ::rmdir(point.c_str());
        finish(result);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child died (signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

inline bool RemountReadOnly(const std::filesystem::path& point) {
    return ::mount("tmpfs", point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Takes every free block of the file system holding folder; returns the file that holds them.
inline std::filesystem::path FillDisk(const std::filesystem::path& folder) {
    const auto ballast = folder / "ballast";
    std::ofstream out(ballast, std::ios::binary);
    const std::string block(4096, 'b');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    out.close();
    // A few bytes at a time for the last partial block.
    std::ofstream tail(ballast, std::ios::binary | std::ios::app);
    while (tail.put('b') && tail.flush()) {}
    return ballast;
}

}  // namespace testsupport
