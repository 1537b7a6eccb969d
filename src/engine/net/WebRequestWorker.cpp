#include "engine/net/WebRequestWorker.h"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/base/LoopWake.h"
#include "engine/base/Trim.h"
#include "engine/net/WebRequest.h"

namespace engine {

// Owns what libcurl needs for one exchange. The shared pointer keeps the request alive, since the
// callbacks and the post body use it by raw pointer.
struct WebRequestWorker::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::chrono::steady_clock::time_point started;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

long Milliseconds(double seconds) {
    // Written as a negation so that NaN lands here too. Rounding up below keeps small values from
    // becoming 0: 0.0004 s gives 1 ms, 1.5 s gives 1500 ms.
    if (!(seconds > 0)) return 1;  // never "no limit"
    return static_cast<long>(std::ceil(seconds * 1000.0));
}

}  // namespace

size_t WebRequestWorker::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    const size_t bytes = size * count;
    std::lock_guard lock(request->mutex_);
    // An answer of exactly the cap is accepted: with a cap of 100 and 90 bytes stored, 10 more fit
    // and 11 are refused whole.
    if (request->response_.size() + bytes > request->maxResponseBytes_) {
        request->tooLarge_ = true;
        return 0;  // stops the transfer
    }
    request->response_.append(data, bytes);
    return bytes;
}

size_t WebRequestWorker::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    std::string_view line(data, size * count);
    line = Trim(line, "\r\n");
    std::lock_guard lock(request->mutex_);
    if (line.starts_with("HTTP/")) {  // a new answer (after a 100 Continue) starts its own headers
        request->responseHeaders_.clear();
        return size * count;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    const std::string_view value = Trim(line.substr(colon + 1), " \t");
    request->responseHeaders_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return size * count;
}

int WebRequestWorker::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<WebRequest*>(user)->abortRequested_.load() ? 1 : 0;
}

void WebRequestWorker::Complete(WebRequest& request, int curlCode, long status, double elapsed) {
    const auto code = static_cast<CURLcode>(curlCode);
    {
        std::lock_guard lock(request.mutex_);
        request.responseCode_ = status;
        request.elapsed_ = elapsed;
        if (code == CURLE_OK) {
            if (status >= 400) {
                request.result_ = WebRequestResult::ProtocolError;
                request.error_ = "HTTP " + std::to_string(status);
            } else {
                request.result_ = WebRequestResult::Success;
            }
        } else if (request.tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            request.result_ = WebRequestResult::DataProcessingError;
            request.error_ = "answer larger than " + std::to_string(request.maxResponseBytes_) + " bytes";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            request.result_ = WebRequestResult::ConnectionError;
            request.error_ = "aborted";
        } else {
            const bool protocol = code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_HTTP2 ||
                                  code == CURLE_HTTP2_STREAM || code == CURLE_BAD_CONTENT_ENCODING ||
                                  (code == CURLE_RECV_ERROR && status > 0);
            request.result_ = protocol ? WebRequestResult::ProtocolError : WebRequestResult::ConnectionError;
            request.timedOut_ = code == CURLE_OPERATION_TIMEDOUT;
            request.error_ = curl_easy_strerror(code);
        }
    }
    if (request.completionHandler_) request.completionHandler_(request);
    request.done_.store(true, std::memory_order_release);
    LoopWake::Raise();
}

WebRequestWorker& WebRequestWorker::Instance() {
    static WebRequestWorker worker;
    return worker;
}

WebRequestWorker::WebRequestWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Started last, since Run uses multi_ at once.
    thread_ = std::thread([this] { Run(); });
}

WebRequestWorker::~WebRequestWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // Run finishes the remaining transfers as aborted before it returns, so no easy handle is
    // still attached when the multi handle is cleaned up.
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequestWorker::Submit(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(request));
    }
    Wake();
}

void WebRequestWorker::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void WebRequestWorker::StartTransfer(const std::shared_ptr<WebRequest>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->started = std::chrono::steady_clock::now();
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    WebRequest* raw = request.get();
    curl_easy_setopt(easy, CURLOPT_URL, raw->url_.c_str());
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The connect limit never exceeds the total: 5 s to connect with a total of 3 s gives 3000 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(raw->connectTimeout_, raw->timeout_)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(raw->timeout_));
    // Can refuse an answer by its announced length; OnBody counts the bytes that really arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(raw->maxResponseBytes_));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, raw);
    // libcurl calls the progress function only when this is 0, and OnProgress is how a running
    // transfer notices an abort.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, raw);
    if (raw->method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(raw->body_.size()));
        // libcurl does not copy this buffer, so body_ must stay unchanged until the transfer ends.
        // The explicit size above lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, raw->body_.data());
    }
    // No "Expect: 100-continue" round trip on posts.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : raw->requestHeaders_)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    // The list is not copied either; Transfer frees it once the exchange is over.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_[easy] = std::move(transfer);
}

void WebRequestWorker::FinishTransfer(void* easy, int code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    Transfer& transfer = *it->second;
    // An easy handle must leave the multi handle before the erase below cleans it up.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - transfer.started).count();
    // A completion handler runs inside this call. If it sends another request, that only joins
    // incoming_, so the iterator stays valid.
    Complete(*transfer.request, code, status, elapsed);
    transfers_.erase(it);
}

void WebRequestWorker::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::vector<std::shared_ptr<WebRequest>> arrived;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            arrived.swap(incoming_);
            stopping = stopping_;
        }
        // Requests that arrive during shutdown are started too, so that the abort pass below
        // completes them and their isDone() turns true.
        for (const auto& request : arrived) StartTransfer(request);
        // Collected first, because FinishTransfer erases from the map being walked.
        std::vector<void*> aborted;
        for (const auto& [easy, transfer] : transfers_)
            if (stopping || transfer->request->abortRequested_.load()) aborted.push_back(easy);
        for (void* easy : aborted) FinishTransfer(easy, CURLE_ABORTED_BY_CALLBACK);
        if (stopping) return;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // The message is not valid after its handle is removed, so its handle and result are
        // passed by value.
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) FinishTransfer(message->easy_handle, message->data.result);
        // Sleeps for up to 1000 ms, less when a socket is ready, a libcurl timer is due or Wake is
        // called. A wake-up sent before the poll begins still ends it, so a request queued in
        // between does not wait.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace engine
