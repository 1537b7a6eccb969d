#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/DataFolderFiles.h"
#include "services/ServiceInstance.h"

namespace services {

// A push message's data: key/value pairs.
using PushData = std::map<std::string, std::string>;

// The push-messaging service as the game sees it: a device token and incoming messages. Messages may
// arrive on any thread.
class PushService {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushData& data)>;
    virtual ~PushService() = default;
    virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
    // The token, or none and the failure.
    virtual void RequestToken(std::function<void(std::optional<std::string> token, std::string error)> done) = 0;

    static std::shared_ptr<PushService> Instance();
    static void SetInstance(std::shared_ptr<PushService> service);
};

// Local stand-in: a message is a small JSON object of strings dropped as a file into the engine::DataFolderFiles::kPushFolder
// folder of the data folder (Deliver, used by `lexigrid push`). Once subscribed, a watcher thread
// picks each file up, deletes it and hands its data over. Files that are too large, not regular, or
// not a flat object of strings are deleted with a log line. The folder is opened without following a
// link at its name, so only messages created in the data folder's own push folder are ever consumed.
class LocalPushService : public PushService {
public:
    static constexpr const char* kFolderName = engine::DataFolderFiles::kPushFolder;
    static constexpr size_t kMaxMessageBytes = 16 * 1024;
    static constexpr size_t kMaxPairs = 64;

    explicit LocalPushService(std::filesystem::path folder = {});
    ~LocalPushService() override;

    void Subscribe(TokenHandler onToken, MessageHandler onMessage) override;
    void RequestToken(std::function<void(std::optional<std::string>, std::string)> done) override;

    // Writes one message for a running game to pick up; false (and a reason) on failure.
    static bool Deliver(const std::filesystem::path& folder, const PushData& data, std::string& error);
    // Reads one message file; none when it is not a valid message.
    static std::optional<PushData> ReadMessage(const std::filesystem::path& file, std::string& error);
    // Takes every waiting message now (the watcher calls it; tests may too).
    void Poll();

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::mutex pollMutex_;  // one reader of the folder at a time: each message is handed over once
    MessageHandler onMessage_;
    // The watcher looks every kPollInterval; stopping wakes it at once, so the game exits without waiting.
    static constexpr std::chrono::milliseconds kPollInterval{200};
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stop_ = false;
    std::atomic<bool> refusedFolder_{false};  // a link or file at the folder's name was reported
    std::thread watcher_;
};

}  // namespace services
