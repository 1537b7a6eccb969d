/*
 * Obtains one package from the cache or the network and parses it before handing it out. Get
 * settles the request at once on a cache hit or a refused address; otherwise it sends a
 * WebRequest. No callback follows: the first isDone call that finds the download complete runs
 * Finish, which checks, parses and stores the bytes. Hence both are const yet write mutable
 * fields, and bundle and error are final only after isDone has returned true.
 */
#include "engine/content/AssetBundleRequest.h"

#include "engine/content/AssetBundle.h"
#include "engine/content/Sha256.h"

namespace engine {

bool AssetBundleRequest::IsAllowedAddress(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    const std::string http = "http://";
    if (url.rfind(http, 0) != 0) return false;
    const std::string authority = url.substr(http.size(), url.find_first_of("/?#", http.size()) - http.size());
    // In "localhost:x@other" the real host is "other", but the cut at the colon below would leave
    // "localhost".
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    if (host.rfind("[::1]", 0) == 0) host = "::1";
    else host = host.substr(0, host.find(':'));
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::Get(const std::string& url, const std::string& name,
                                                            const std::string& hash, const AssetBundleCache* cache) {
    auto request = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
    request->name_ = name;
    request->hash_ = hash;
    request->cache_ = cache;
    // A held copy that fails to load does not end the request; the download below takes over.
    if (cache && !hash.empty() && cache->Holds(name, hash)) {
        request->bundle_ = cache->Load(name, hash, request->error_);
        if (request->bundle_) {
            request->fromCache_ = true;
            request->finished_ = true;
            return request;
        }
    }
    if (!IsAllowedAddress(url)) {
        request->error_ = "refused address \"" + url + "\" (only https, or http on loopback)";
        request->finished_ = true;
        return request;
    }
    request->web_ = WebRequest::Get(url);
    request->web_->SetTimeout(kTimeoutSeconds);
    request->web_->SetMaxResponseBytes(AssetBundle::kMaxArchiveBytes);
    request->web_->Send();
    return request;
}

bool AssetBundleRequest::isDone() const {
    if (finished_) return true;
    if (!web_ || !web_->isDone()) return false;
    Finish();
    return true;
}

bool AssetBundleRequest::networkError() const {
    if (!isDone() || fromCache_) return false;
    return !web_ || web_->result() != WebRequestResult::Success;
}

long AssetBundleRequest::responseCode() const {
    return web_ && isDone() ? web_->responseCode() : (fromCache_ ? 200 : 0);
}

void AssetBundleRequest::Finish() const {
    // Set before the early returns below, so that a failure also settles the request and isDone
    // never runs Finish twice.
    finished_ = true;
    if (web_->result() != WebRequestResult::Success) {
        error_ = std::string(ToString(web_->result())) + ": " + web_->error();
        return;
    }
    const std::string bytes = web_->text();
    if (!hash_.empty()) {
        const std::string actual = Sha256Hex(bytes);
        if (actual != hash_) {
            error_ = "package \"" + name_ + "\" does not match its content hash " + hash_ + " (got " + actual + ")";
            return;
        }
    }
    bundle_ = AssetBundle::FromBytes(bytes, error_);
    if (!bundle_) {
        error_ = "package \"" + name_ + "\" refused: " + error_;
        return;
    }
    // Cached only once it is known to be the version the manifest names and a package we accept.
    if (cache_ && !hash_.empty()) {
        std::string why;
        // bundle_ stays set when storing fails, so a non-empty error does not mean there is no
        // package.
        if (!cache_->Store(name_, hash_, bytes, why)) error_ = "not cached: " + why;
    }
}

}  // namespace engine
