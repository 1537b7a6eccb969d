#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

// How a finished request went. A server answer of 400 or above is a protocol error (the body is kept).
enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,      // name resolution, connect, time-out, reset, refused
    ProtocolError,        // an HTTP error status, or an answer that is not HTTP
    DataProcessingError,  // the answer was larger than the size cap
};

const char* ToString(WebRequestResult result);

// One HTTP GET or POST, run by libcurl on the network worker thread and polled from the main thread:
//
//     auto request = WebRequest::Get(url);
//     request->SetTimeout(5);
//     request->Send();
//     co_await request;                    // or poll request->isDone() each frame
//     if (request->result() == WebRequestResult::Success) Use(request->text());
//
// Every wait is bounded: a connect time-out and a total time-out always apply, and the answer's size is
// capped. Only http and https are spoken and redirects are not followed, so a configured address
// cannot make the program read a local file or wander off to another host.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr double kDefaultConnectTimeoutSeconds = 5;
    static constexpr double kDefaultTimeoutSeconds = 15;
    static constexpr size_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/json");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings; only before Send.
    void SetRequestHeader(std::string name, std::string value);
    void SetConnectTimeout(double seconds);
    void SetTimeout(double seconds);  // the whole exchange, connect included
    void SetMaxResponseBytes(size_t bytes);

    // Runs on the network thread right after the request finished (before isDone() turns true), for
    // callers that digest the answer off the main thread. Must not touch engine objects.
    void SetCompletionHandler(std::function<void(WebRequest&)> handler);

    // Hands the request to the worker. A second Send does nothing.
    void Send();
    // Stops a running request; it finishes as a connection error "aborted".
    void Abort();

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // The fields below are meaningful once isDone().
    WebRequestResult result() const;
    long responseCode() const;  // 0 when no answer came
    bool timedOut() const;      // the connect or total time-out ran out
    std::string error() const;  // empty on success
    std::string text() const;   // the answer's body
    // First answer header of that name (case-insensitive), or empty.
    std::string GetResponseHeader(std::string_view name) const;
    // Seconds from Send to completion (monotonic clock).
    double elapsedSeconds() const;

private:
    friend class WebRequestWorker;
    WebRequest(std::string method, std::string url, std::string body);

    std::string method_;
    std::string url_;
    std::string body_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    double connectTimeout_ = kDefaultConnectTimeoutSeconds;
    double timeout_ = kDefaultTimeoutSeconds;
    size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
    bool sent_ = false;
    std::function<void(WebRequest&)> completionHandler_;

    // Written by the worker until done_ is set, read by the main thread after.
    mutable std::mutex mutex_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abortRequested_{false};
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    std::string error_;
    std::string response_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    double elapsed_ = 0;
};

// A routine may wait for a request: `co_await request;` (a null request does not wait).
inline WaitUntil operator co_await(std::shared_ptr<WebRequest> request) {
    return WaitUntil{[request] { return !request || request->isDone(); }};
}

}  // namespace engine
