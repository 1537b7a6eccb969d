/*
 * Keeps what the backend's threads share: the configuration document, the recorded requests, the
 * pending faults and the time of the last request. The methods after the constructor each hold the
 * one non-recursive mutex for their whole body and return by value, so none of them may call
 * another.
 */
#include "BackendState.h"

#include <fstream>
#include <sstream>

namespace backend {

BackendState::BackendState(std::filesystem::path configFile, std::filesystem::path contentFolder)
    : configFile_(std::move(configFile)), contentFolder_(std::move(contentFolder)) {
    if (contentFolder_.empty()) contentFolder_ = configFile_.parent_path() / "content";
}

std::string BackendState::ConfigDocument() const {
    std::lock_guard lock(mutex_);
    // An override counts even when it is an empty string. Without one the file is read on each
    // call, so edits show in the next answer; an unreadable file gives an empty document.
    if (configOverride_) return *configOverride_;
    std::ifstream in(configFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BackendState::SetConfigDocument(std::string document) {
    std::lock_guard lock(mutex_);
    configOverride_ = std::move(document);
}

void BackendState::Record(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    lastRequest_ = std::chrono::steady_clock::now();
    request.secondsSinceStart = std::chrono::duration<double>(lastRequest_ - started_).count();
    recorded_.push_back(std::move(request));
}

nlohmann::json BackendState::Recorded() const {
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : recorded_)
        list.push_back({{"method", r.method}, {"path", r.path}, {"body", r.body}, {"time", r.secondsSinceStart}});
    return list;
}

std::optional<Fault> BackendState::TakeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(path);
    if (it == faults_.end()) return std::nullopt;
    Fault fault = it->second;
    // With count 2 the first call leaves 1 and the second reaches 0 and erases the entry; -1 is
    // not counted down. The fault is copied first because erase invalidates the iterator.
    if (it->second.count > 0 && --it->second.count == 0) faults_.erase(it);
    return fault;
}

void BackendState::SetFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    if (fault.count == 0) {
        faults_.erase(path);
        return;
    }
    faults_[path] = fault;
}

void BackendState::Reset() {
    std::lock_guard lock(mutex_);
    // The start and last-request times stay, so later records continue on the same time line.
    faults_.clear();
    recorded_.clear();
    configOverride_.reset();
}

std::chrono::steady_clock::duration BackendState::IdleFor() const {
    std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::now() - lastRequest_;
}

double BackendState::SecondsSinceStart() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace backend
