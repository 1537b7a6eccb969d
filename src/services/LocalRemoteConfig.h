#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/DataFolderFiles.h"
#include "services/RemoteConfigValue.h"
#include "services/ServiceTask.h"

namespace services {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t throttledEndTimeMs = 0;  // ms since 1970 UTC
    int64_t fetchTimeMs = 0;         // ms since 1970 UTC of the last successful fetch
};

// The remote-configuration service, done on this machine: defaults registered by the app, a fetch
// of a JSON key -> value document over HTTP from the configured address, activation of what was
// fetched, and the fetched and active values kept in engine::DataFolderFiles::kRemoteConfig in the data folder, so
// values fetched too late in one run can be activated at the next start.
//
// The server's answer is untrusted: its size and nesting are capped, and anything that is not a JSON
// object of at most kMaxKeys keys counts as a failed fetch that changes nothing.
class LocalRemoteConfig : public std::enable_shared_from_this<LocalRemoteConfig> {
public:
    using Values = std::map<std::string, RemoteConfigValue>;
    static constexpr const char* kFileName = engine::DataFolderFiles::kRemoteConfig;
    static constexpr size_t kMaxDocumentBytes = 256 * 1024;
    static constexpr int kMaxDepth = 8;
    static constexpr size_t kMaxKeys = 2000;

    // The instance of the current data folder (made, or loaded again, when the folder changed).
    static LocalRemoteConfig& DefaultInstance();

    ServiceTask<bool> SetDefaultsAsync(Values defaults);
    // Fetches now (this stand-in keeps no cache, whatever the expiry). Completes when the answer was
    // handled; a failed fetch completes too, with Info() telling why.
    ServiceTask<bool> FetchAsync(double cacheExpirySeconds = 0);
    // Result true when the fetched values differ from the active ones and became active.
    ServiceTask<bool> ActivateAsync();
    RemoteConfigInfo Info() const;
    // Active value, else the default, else an empty value.
    RemoteConfigValue GetValue(const std::string& key) const;
    // The registered default of a key (empty when none).
    RemoteConfigValue GetDefault(const std::string& key) const;
    Values Fetched() const;
    Values Active() const;

    // "/services/remoteConfigUrl" of the deployment settings unless set here.
    void SetUrl(std::string url);
    std::string url() const;

private:
    explicit LocalRemoteConfig(std::filesystem::path file);
    void Load();
    void SaveLocked() const;
    void FinishFetch(bool ok, long status, const std::string& body, const std::string& error,
                     const ServiceTask<bool>& task);

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    std::string url_;
    bool urlSet_ = false;
    Values defaults_;
    Values fetched_;
    Values active_;
    RemoteConfigInfo info_;
};

}  // namespace services
