/*
 * Keeps three sets of configuration values: defaults held in memory, and fetched and active ones
 * that are also stored in a file. A fetch replaces only the fetched set, and ActivateAsync copies
 * that to the active set, which lookups consult before the defaults. The constructor loads the
 * stored sets, so an earlier run's download can be activated before any new fetch. One mutex
 * guards this state; parsing and task completion happen outside it, while saving happens under it.
 */
#include "services/LocalRemoteConfig.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/SafeFile.h"
#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"

namespace services {

namespace {

// Uses the wall clock rather than a monotonic one, since the fetch time is saved and must still
// mean something in a later run.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

nlohmann::json ToJson(const LocalRemoteConfig::Values& values) {
    // Starting from an object makes an empty map come out as {} and not null, which Load would
    // reject as the wrong type.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) out[key] = value.json();
    return out;
}

LocalRemoteConfig::Values FromJson(const nlohmann::json& object) {
    LocalRemoteConfig::Values values;
    if (!object.is_object()) return values;
    for (const auto& [key, value] : object.items()) values[key] = RemoteConfigValue(value);
    return values;
}

// The server's document, or nothing when it is not a flat enough JSON object.
std::optional<LocalRemoteConfig::Values> ParseDocument(const std::string& body, std::string& why) {
    // Once the limit is passed, the callback refuses every later element too, so nothing deeper is
    // kept. A key inside nine nested objects has depth 9 and fails the limit of 8.
    bool tooDeep = false;
    auto depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > LocalRemoteConfig::kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json document = nlohmann::json::parse(body, depthCheck, false);
    // The depth flag is tested first because a document cut down by the callback would otherwise
    // be reported under one of the later reasons.
    if (tooDeep) why = "nested deeper than " + std::to_string(LocalRemoteConfig::kMaxDepth);
    else if (document.is_discarded()) why = "not JSON";
    else if (!document.is_object()) why = "not a JSON object";
    else if (document.size() > LocalRemoteConfig::kMaxKeys)
        why = "more than " + std::to_string(LocalRemoteConfig::kMaxKeys) + " keys";
    else return FromJson(document);
    return std::nullopt;
}

}  // namespace

LocalRemoteConfig& LocalRemoteConfig::DefaultInstance() {
    static std::mutex lock;
    static std::shared_ptr<LocalRemoteConfig> instance;  // a fetch in flight keeps its own alive
    std::lock_guard guard(lock);
    const auto file = engine::Application::persistentDataPath() / kFileName;
    // A changed data folder gives a different path and so a new instance, which makes the returned
    // reference one to use at once rather than keep. The object must be owned by a shared_ptr
    // because FetchAsync calls shared_from_this(); make_shared cannot reach the private
    // constructor.
    if (!instance || instance->file_ != file) instance.reset(new LocalRemoteConfig(file));
    return *instance;
}

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Runs from the constructor, before another thread can hold the object, and so takes no lock. Each
// early return leaves the fetched and active sets empty.
void LocalRemoteConfig::Load() {
    std::optional<std::string> text;
    try {
        text = engine::SafeFile::ReadOwn(file_);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[RemoteConfig] ") + e.what() + "; starting from the defaults.");
        return;
    }
    if (!text) return;
    const auto stored = nlohmann::json::parse(*text, nullptr, false);
    // An absent member passes and later gets its fallback from value(); only one that is present
    // with the wrong type fails. {"active":{}} is accepted, while {"fetchTimeMs":"5"} is not. The
    // contains() test must come before the const operator[], which may not be used on a missing
    // key.
    const auto member = [&](const char* key, auto isExpected) {
        return !stored.is_object() || !stored.contains(key) || isExpected(stored[key]);
    };
    const bool expected = stored.is_object() && member("fetched", std::mem_fn(&nlohmann::json::is_object)) &&
                          member("active", std::mem_fn(&nlohmann::json::is_object)) &&
                          member("fetchTimeMs", std::mem_fn(&nlohmann::json::is_number_integer));
    if (!expected) {
        // Read once, set aside once: the next save writes a fresh file, and start-up goes on.
        const auto aside = engine::SafeFile::MoveAside(file_, "unreadable");
        engine::Debug::LogWarning("[RemoteConfig] " + file_.filename().string() + " is unreadable; " +
                                  (aside ? "moved it to " + *aside : std::string("left it where it is")) +
                                  " and starting from the defaults.");
        return;
    }
    fetched_ = FromJson(stored.value("fetched", nlohmann::json::object()));
    active_ = FromJson(stored.value("active", nlohmann::json::object()));
    // Of the fetch information only the time survives a restart; status and failure reason begin
    // at their initial values.
    info_.fetchTimeMs = stored.value("fetchTimeMs", int64_t{0});
}

// The caller must hold mutex_. A failed write is logged and not passed on, so the values in memory
// stay in force for this run.
void LocalRemoteConfig::SaveLocked() const {
    const nlohmann::json stored = {
        {"fetched", ToJson(fetched_)}, {"active", ToJson(active_)}, {"fetchTimeMs", info_.fetchTimeMs}};
    try {
        std::filesystem::create_directories(file_.parent_path());
        engine::SafeFile::ReplaceOwn(file_, stored.dump());
    } catch (const std::exception& e) {
        engine::Debug::LogError("[RemoteConfig] Cannot write " + file_.string() + ": " + e.what());
    }
}

ServiceTask<bool> LocalRemoteConfig::SetDefaultsAsync(Values defaults) {
    ServiceTask<bool> task;
    {
        std::lock_guard lock(mutex_);
        // Replaces the whole set instead of merging, so keys missing from the new defaults are
        // gone.
        defaults_ = std::move(defaults);
    }
    // Completed after the lock is released: mutex_ is not recursive, so any code run by the
    // completion that called back into this object would deadlock.
    task.SetResult(true);
    return task;
}

void LocalRemoteConfig::SetUrl(std::string url) {
    std::lock_guard lock(mutex_);
    url_ = std::move(url);
    // Kept apart from the text so that an address deliberately set to empty still overrides the
    // deployment settings; FetchAsync then fails without sending a request.
    urlSet_ = true;
}

std::string LocalRemoteConfig::url() const {
    std::lock_guard lock(mutex_);
    return urlSet_ ? url_ : engine::AppConfig::GetString("/services/remoteConfigUrl");
}

ServiceTask<bool> LocalRemoteConfig::FetchAsync(double) {
    ServiceTask<bool> task;
    // Read before the block below, as url() takes the same mutex itself.
    const std::string address = url();
    {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }
    if (address.empty()) {
        FinishFetch(false, 0, {}, "no remote-configuration address is set", task);
        return task;
    }
    auto request = engine::WebRequest::Get(address);
    request->SetConnectTimeout(engine::AppConfig::GetDouble("/services/remoteConfigConnectTimeoutSeconds", 3));
    request->SetTimeout(engine::AppConfig::GetDouble("/services/remoteConfigTimeoutSeconds", 10));
    request->SetMaxResponseBytes(kMaxDocumentBytes);
    // The handler holds a shared pointer to this object, so replacing the default instance during
    // a fetch does not destroy the one the answer is delivered to.
    request->SetCompletionHandler([self = shared_from_this(), task](engine::WebRequest& done) {
        const long status = done.responseCode();
        // Redirects are not followed, so a 3xx answer's body is the server's note, not the document.
        if (done.result() == engine::WebRequestResult::Success && status >= 300 && status < 400) {
            const std::string to = done.GetResponseHeader("Location");
            self->FinishFetch(false, status, {},
                              "HTTP " + std::to_string(status) + ", a redirect" + (to.empty() ? "" : " to " + to) +
                                  ", which is not followed (set the final address)",
                              task);
            return;
        }
        self->FinishFetch(done.result() == engine::WebRequestResult::Success, status, done.text(), done.error(), task);
    });
    request->Send();
    return task;
}

// Every fetch ends here, with or without a request having been sent. When fetches overlap, the
// last successful one to finish decides the fetched values.
void LocalRemoteConfig::FinishFetch(bool ok, long status, const std::string& body, const std::string& error,
                                    const ServiceTask<bool>& task) {
    std::string why = error;
    std::optional<Values> values;
    // Parsed before the lock is taken, so readers do not wait for a large document. A body that is
    // refused overwrites the reason and leaves values empty, which makes it a failure like a
    // transport error.
    if (ok) values = ParseDocument(body, why);
    {
        std::lock_guard lock(mutex_);
        if (values) {
            fetched_ = std::move(*values);
            info_.lastFetchStatus = LastFetchStatus::Success;
            // Invalid doubles as "no failure", the same value a fresh RemoteConfigInfo starts
            // with.
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            info_.fetchTimeMs = NowMs();
            SaveLocked();
        } else {
            // The fetched values and the time of the last success stay as they were.
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = status == 429 ? FetchFailureReason::Throttled : FetchFailureReason::Error;
            // An answer of 429 at 1,000,000 ms sets the end to 1,060,000 ms, a fixed minute that
            // does not depend on the server's headers.
            if (status == 429) info_.throttledEndTimeMs = NowMs() + 60'000;
        }
    }
    if (!values) engine::Debug::LogWarning("[RemoteConfig] Fetch failed: " + why);
    task.SetResult(static_cast<bool>(values));
}

ServiceTask<bool> LocalRemoteConfig::ActivateAsync() {
    ServiceTask<bool> task;
    bool changed;
    {
        std::lock_guard lock(mutex_);
        // An empty fetched set never replaces the active one, so a server document of {} leaves
        // the current values in use. As the fetched set is copied and not moved, a second call
        // finds both equal and reports false.
        changed = !fetched_.empty() && fetched_ != active_;
        if (changed) {
            active_ = fetched_;
            SaveLocked();
        }
    }
    task.SetResult(changed);
    return task;
}

RemoteConfigInfo LocalRemoteConfig::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

RemoteConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // A key present in the active set wins whatever its value, even a JSON null; the default
    // serves only keys that are absent there.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

RemoteConfigValue LocalRemoteConfig::GetDefault(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = defaults_.find(key);
    return it == defaults_.end() ? RemoteConfigValue{} : it->second;
}

// Returns a copy made under the lock, so the caller can go through it while another fetch replaces
// the original.
LocalRemoteConfig::Values LocalRemoteConfig::Fetched() const {
    std::lock_guard lock(mutex_);
    return fetched_;
}

LocalRemoteConfig::Values LocalRemoteConfig::Active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

}  // namespace services
