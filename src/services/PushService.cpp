#include "services/PushService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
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

void LocalPushService::RequestToken(std::function<void(std::optional<std::string>, std::string)> done) {
    done(StoredRandomId("push.token"), "");
}

std::optional<PushData> LocalPushService::ReadMessage(const std::filesystem::path& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot be opened";
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > kMaxMessageBytes) {
        error = "not a regular file of at most " + std::to_string(kMaxMessageBytes) + " bytes";
    } else {
        text.resize(static_cast<size_t>(info.st_size));
        if (::read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) error = "could not be read";
    }
    ::close(fd);
    if (!error.empty()) return std::nullopt;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || json.size() > kMaxPairs) {
        error = "not a JSON object of at most " + std::to_string(kMaxPairs) + " entries";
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

void LocalPushService::Poll() {
    std::lock_guard pollLock(pollMutex_);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const auto& path = entry.path();
        if (path.extension() != ".json") continue;  // a message still being written ends in .tmp
        std::string error;
        auto data = ReadMessage(path, error);
        std::filesystem::remove(path, ec);
        if (!data) {
            engine::Debug::LogWarning("[PushService] Dropped message " + path.filename().string() + ": " + error);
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
    std::filesystem::create_directories(folder, ec);
    std::random_device random;
    const std::string name =
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" + std::to_string(random());
    const auto temporary = folder / (name + ".tmp"), final = folder / (name + ".json");
    // Written under a fresh name (never following a link) and renamed, so the game reads whole messages only.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write into " + folder.string();
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), final.c_str()) != 0) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write into " + folder.string();
        return false;
    }
    return true;
}

}  // namespace services
