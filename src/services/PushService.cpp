#include "services/PushService.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/SafeFile.h"
#include "engine/core/Application.h"
#include "services/AnalyticsParameter.h"

namespace services {

using Slot = ServiceInstance<PushService, LocalPushService>;
std::shared_ptr<PushService> PushService::Instance() { return Slot::Get(); }
void PushService::SetInstance(std::shared_ptr<PushService> service) { Slot::Set(std::move(service)); }

LocalPushService::LocalPushService(std::filesystem::path folder)
    : folder_(folder.empty() ? engine::Application::persistentDataPath() / kFolderName : std::move(folder)) {}

LocalPushService::~LocalPushService() {
    {
        std::lock_guard lock(stopMutex_);
        stop_ = true;
    }
    stopSignal_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

void LocalPushService::Subscribe(TokenHandler onToken, MessageHandler onMessage) {
    {
        std::lock_guard lock(mutex_);
        onMessage_ = std::move(onMessage);
    }
    if (onToken) onToken(StoredRandomId("push.token"));
    if (watcher_.joinable()) return;
    watcher_ = std::thread([this] {
        std::unique_lock lock(stopMutex_);
        while (!stop_) {
            lock.unlock();
            Poll();
            lock.lock();
            stopSignal_.wait_for(lock, kPollInterval, [this] { return stop_; });
        }
    });
}

// Runs done before returning, so it must hold a function. The token is stored under the same name
// that Subscribe uses.
void LocalPushService::RequestToken(std::function<void(std::optional<std::string>, std::string)> done) {
    done(StoredRandomId("push.token"), "");
}

namespace {

// The push folder, opened without following a link at its name: a link planted there leads to a folder
// that is not ours, whose files must never be read or deleted. -1 when there is no such folder of ours.
int OpenFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The names in the folder that end in .json (a message still being written ends in .tmp), folders aside.
std::vector<std::string> MessageNames(int folderFd) {
    std::vector<std::string> names;
    const int listing = ::dup(folderFd);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A folder is no message: left alone, rather than dropped and reported at every look.
        if (name.size() > 5 && name.ends_with(".json") && entry->d_type != DT_DIR) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<PushData> ParseMessage(const std::string& text, std::string& error) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || json.size() > LocalPushService::kMaxPairs) {
        error = "not a JSON object of at most " + std::to_string(LocalPushService::kMaxPairs) + " entries";
        return std::nullopt;
    }
    PushData data;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            error = "the value of \"" + key + "\" is not a string";
            return std::nullopt;
        }
        data[key] = value.get<std::string>();
    }
    return data;
}

// One message file of the folder: only a regular file of at most kMaxMessageBytes is read; a link is not
// followed, a FIFO not waited on.
std::optional<PushData> ReadMessageAt(int folderFd, const std::string& name, std::string& error) {
    const Descriptor file{::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        error = "cannot be opened (a link or not a file)";
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<size_t>(info.st_size) > LocalPushService::kMaxMessageBytes) {
        error = "not a regular file of at most " + std::to_string(LocalPushService::kMaxMessageBytes) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    if (::read(file.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        error = "could not be read";
        return std::nullopt;
    }
    return ParseMessage(text, error);
}

}  // namespace

std::optional<PushData> LocalPushService::ReadMessage(const std::filesystem::path& file, std::string& error) {
    const Descriptor folder{OpenFolder(file.parent_path().empty() ? "." : file.parent_path())};
    if (folder.fd < 0) {
        error = "cannot be opened (its folder is a link or not a folder)";
        return std::nullopt;
    }
    return ReadMessageAt(folder.fd, file.filename().string(), error);
}

void LocalPushService::Poll() {
    std::lock_guard pollLock(pollMutex_);
    const Descriptor folder{OpenFolder(folder_)};
    if (folder.fd < 0) {
        struct stat info {};
        // Said once: the watcher looks again and again.
        if (::lstat(folder_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && !refusedFolder_.exchange(true))
            engine::Debug::LogWarning("[PushService] " + folder_.string() + " is " +
                                      engine::SafeFile::KindOf(info.st_mode) +
                                      ", not a folder; no messages are read from it");
        return;
    }
    for (const std::string& name : MessageNames(folder.fd)) {
        std::string error;
        auto data = ReadMessageAt(folder.fd, name, error);
        // Whatever stands at the name goes (a link itself, never what it leads to).
        ::unlinkat(folder.fd, name.c_str(), 0);
        if (!data) {
            engine::Debug::LogWarning("[PushService] Dropped message " + name + ": " + error);
            continue;
        }
        MessageHandler handler;
        {
            std::lock_guard lock(mutex_);
            handler = onMessage_;
        }
        if (handler) handler(*data);
    }
}

bool LocalPushService::Deliver(const std::filesystem::path& folder, const PushData& data, std::string& error) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : data) json[key] = value;
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kMaxMessageBytes || data.size() > kMaxPairs) {
        error = "the message is too large";
        return false;
    }
    std::error_code ec;
    if (!folder.parent_path().empty()) std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    const Descriptor where{OpenFolder(folder)};
    if (where.fd < 0) {
        error = "cannot write into " + folder.string() + " (a link or not a folder)";
        return false;
    }
    std::random_device random;
    const std::string name =
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" + std::to_string(random());
    const std::string temporary = name + engine::DataFolderFiles::kPushTemporaryEnding, final = name + ".json";
    // Written under a fresh name (never following a link) and renamed, so the game reads whole messages only.
    const int fd = ::openat(where.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write into " + folder.string();
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::renameat(where.fd, temporary.c_str(), where.fd, final.c_str()) != 0) {
        ::unlinkat(where.fd, temporary.c_str(), 0);
        error = "cannot write into " + folder.string();
        return false;
    }
    return true;
}

}  // namespace services
