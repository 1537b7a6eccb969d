#include "engine/net/WebRequest.h"

#include <algorithm>

#include "engine/base/AsciiCase.h"
#include "engine/net/WebRequestWorker.h"

namespace engine {

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)), url_(std::move(url)), body_(std::move(body)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(body)));
    request->SetRequestHeader("Content-Type", std::move(contentType));
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    // A line break would start a header of the caller's choosing.
    auto clean = [](std::string& s) { std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; }); };
    clean(name);
    clean(value);
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
void WebRequest::SetTimeout(double seconds) { timeout_ = seconds; }
void WebRequest::SetMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }

void WebRequest::SetCompletionHandler(std::function<void(WebRequest&)> handler) {
    completionHandler_ = std::move(handler);
}

void WebRequest::Send() {
    // sent_ is neither atomic nor locked, so Send and Abort belong on the same thread.
    if (sent_) return;
    sent_ = true;
    // The worker shares ownership, so the caller may drop its pointer while the transfer runs.
    WebRequestWorker::Instance().Submit(shared_from_this());
}

void WebRequest::Abort() {
    // Set before the wake-up, so the woken worker finds it. On a request not yet sent the flag
    // stays set, and a later Send ends as aborted before any transfer work is done.
    abortRequested_.store(true);
    if (sent_) WebRequestWorker::Instance().Wake();
}

WebRequestResult WebRequest::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}
long WebRequest::responseCode() const {
    std::lock_guard lock(mutex_);
    return responseCode_;
}
bool WebRequest::timedOut() const {
    std::lock_guard lock(mutex_);
    return timedOut_;
}
std::string WebRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}
std::string WebRequest::text() const {
    // Returns a copy made under the lock, as do error() and GetResponseHeader, so the caller holds
    // no reference into data the worker may write.
    std::lock_guard lock(mutex_);
    return response_;
}
double WebRequest::elapsedSeconds() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    const std::string wanted = AsciiLower(name);
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : responseHeaders_)
        if (AsciiLower(key) == wanted) return value;
    return {};
}

}  // namespace engine
