#pragma once
#include <memory>
#include <string>

#include "engine/content/AssetBundleCache.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace engine {

class AssetBundle;

// A package fetched from an address. With a hash, the cache answers when it holds that version (no
// request is made); otherwise the download is checked against the hash before it is cached or read.
// Only https addresses, and http on the loopback interface, are fetched.
class AssetBundleRequest {
public:
    static constexpr double kTimeoutSeconds = 30;

    // hash empty: not cached, not checked (the manifest package).
    static std::shared_ptr<AssetBundleRequest> Get(const std::string& url, const std::string& name,
                                                   const std::string& hash, const AssetBundleCache* cache);
    static bool IsAllowedAddress(const std::string& url);

    // False when no request could be made (a refused address).
    bool created() const { return web_ || fromCache_; }
    bool isDone() const;
    // Meaningful once done.
    std::shared_ptr<AssetBundle> bundle() const { return bundle_; }
    bool servedFromCache() const { return fromCache_; }
    bool networkError() const;  // no answer, or an HTTP error status
    long responseCode() const;
    const std::string& error() const { return error_; }

private:
    void Finish() const;

    std::string name_, hash_;
    const AssetBundleCache* cache_ = nullptr;
    std::shared_ptr<WebRequest> web_;
    mutable bool finished_ = false;
    mutable std::shared_ptr<AssetBundle> bundle_;
    mutable std::string error_;
    bool fromCache_ = false;
};

inline WaitUntil operator co_await(std::shared_ptr<AssetBundleRequest> request) {
    return WaitUntil{[request] { return !request || request->isDone(); }};
}

}  // namespace engine
