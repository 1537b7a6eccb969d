// The browser's WebRequestWorker: every request goes through emscripten_fetch (the page's own fetch), started
// and finished on the browser's main thread, whose event loop delivers the answers. Requests submitted on
// other threads are handed over to it.
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/LoopWake.h"
#include "engine/base/Trim.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestWorker.h"

namespace engine {

namespace {

// Keeps alive what the running fetch points at: headerTable points into headerText, and the shared
// request owns the body. It stays in `transfers` until Finish takes it out.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    std::vector<std::string> headerText;   // owned copies of the request headers
    std::vector<const char*> headerTable;  // name, value, ..., null
    std::chrono::steady_clock::time_point started;
};

// Rounds up, so a tiny positive limit does not become 0: 0.0004 s gives 1 ms and 2.5 s gives 2500
// ms. The negated comparison also sends NaN to 1.
unsigned long Milliseconds(double seconds) {
    if (!(seconds > 0)) return 1;  // never "no limit"
    return static_cast<unsigned long>(std::ceil(seconds * 1000.0));
}

}  // namespace

// The mutex guards `incoming` alone, the one member other threads touch. `transfers` goes without
// a lock, which holds only as long as its users run on the main thread. The entry points handed to
// emscripten are static, since it takes plain functions, and find the object through Instance().
struct WebRequestWorker::Transport {
    std::mutex mutex;
    std::vector<std::shared_ptr<WebRequest>> incoming;
    std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> transfers;  // main thread only

    static void StartPending();  // on the main thread
    static void CheckAborts();   // on the main thread
    void Start(const std::shared_ptr<WebRequest>& request);
    void Finish(emscripten_fetch_t* fetch, bool aborted);
    static void OnDone(emscripten_fetch_t* fetch);
};

WebRequestWorker& WebRequestWorker::Instance() {
    static WebRequestWorker worker;
    return worker;
}

WebRequestWorker::WebRequestWorker() : transport_(std::make_unique<Transport>()) {}

WebRequestWorker::~WebRequestWorker() = default;

void WebRequestWorker::Submit(std::shared_ptr<WebRequest> request) {
    {
        // The lock must end before StartPending, which takes the same mutex and on the main thread
        // is called directly from here.
        std::lock_guard lock(transport_->mutex);
        transport_->incoming.push_back(std::move(request));
    }
    if (emscripten_is_main_runtime_thread()) Transport::StartPending();
    else emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, &Transport::StartPending);
}

// Has the main thread look through the running transfers for requests whose abort flag is set; the
// flag must therefore be set before this call.
void WebRequestWorker::Wake() {
    if (emscripten_is_main_runtime_thread()) Transport::CheckAborts();
    else emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, &Transport::CheckAborts);
}

void WebRequestWorker::Transport::StartPending() {
    Transport& self = *Instance().transport_;
    std::vector<std::shared_ptr<WebRequest>> arrived;
    {
        std::lock_guard lock(self.mutex);
        // Takes the whole list in one go so that Start runs without the lock. When several submits
        // have each scheduled a call, the first may take all of their requests and the later ones
        // find an empty list.
        arrived.swap(self.incoming);
    }
    for (const auto& request : arrived) self.Start(request);
}

void WebRequestWorker::Transport::CheckAborts() {
    Transport& self = *Instance().transport_;
    // Gathered first and finished afterwards, because Finish erases from `transfers` and would
    // invalidate the iterator of the loop.
    std::vector<emscripten_fetch_t*> aborted;
    for (const auto& [fetch, transfer] : self.transfers)
        if (transfer->request->abortRequested_.load()) aborted.push_back(fetch);
    for (emscripten_fetch_t* fetch : aborted) self.Finish(fetch, true);
}

void WebRequestWorker::Transport::Start(const std::shared_ptr<WebRequest>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->started = std::chrono::steady_clock::now();
    WebRequest& raw = *request;
    for (const auto& [name, value] : raw.requestHeaders_) {
        transfer->headerText.push_back(name);
        transfer->headerText.push_back(value);
    }
    // The pointers are taken only once headerText is complete: a vector that grows moves its
    // strings, and the characters of a short string move with it.
    for (const std::string& text : transfer->headerText) transfer->headerTable.push_back(text.c_str());
    transfer->headerTable.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Cut to fit the fixed array with one place left for the terminator.
    const std::string method = raw.method_.substr(0, sizeof attr.requestMethod - 1);
    method.copy(attr.requestMethod, method.size());
    attr.requestMethod[method.size()] = '\0';
    // The answer is gathered in memory as a whole, so Finish can check its size and copy it in one
    // step.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = Milliseconds(raw.timeout_);
    attr.requestHeaders = transfer->headerTable.data();
    if (raw.method_ == "POST") {
        // Points into the request's own body, which must stay unchanged until the transfer is
        // finished.
        attr.requestData = raw.body_.data();
        attr.requestDataSize = raw.body_.size();
    }
    // Both outcomes share one handler. An HTTP error such as 404 arrives through onerror too, so
    // Finish judges by the status and not by which callback ran.
    attr.onsuccess = OnDone;
    attr.onerror = OnDone;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw.url_.c_str());
    if (fetch) transfers.emplace(fetch, std::move(transfer));
}

void WebRequestWorker::Transport::OnDone(emscripten_fetch_t* fetch) { Instance().transport_->Finish(fetch, false); }

void WebRequestWorker::Transport::Finish(emscripten_fetch_t* fetch, bool aborted) {
    auto it = transfers.find(fetch);
    // Taking the entry out first makes each fetch finish only once. Closing a running fetch can
    // call onerror again from within emscripten_fetch_close; that nested call finds no entry and
    // returns here.
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers.erase(it);
    WebRequest& request = *transfer->request;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - transfer->started).count();
    {
        std::lock_guard lock(request.mutex_);
        request.elapsed_ = elapsed;
        request.responseCode_ = aborted ? 0 : fetch->status;
        if (!aborted && fetch->status > 0) {
            const size_t length = emscripten_fetch_get_response_headers_length(fetch);
            std::string headers(length + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
            headers.resize(length);
            // Splits the block into lines: "content-type: text/plain\r\n" becomes the name
            // "content-type" and the value "text/plain". Only the first colon separates, so a
            // value may hold more of them; lines without one are skipped. The two min calls cover
            // a last line that has no newline.
            std::string_view rest = headers;
            while (!rest.empty()) {
                const size_t end = std::min(rest.find('\n'), rest.size());
                const std::string_view line = Trim(rest.substr(0, end), "\r\n");
                rest.remove_prefix(std::min(end + 1, rest.size()));
                const size_t colon = line.find(':');
                if (colon == std::string_view::npos) continue;
                request.responseHeaders_.emplace_back(std::string(line.substr(0, colon)),
                                                      std::string(Trim(line.substr(colon + 1), " \t")));
            }
        }
        const auto bytes = static_cast<size_t>(fetch->numBytes);
        if (aborted) {
            request.result_ = WebRequestResult::ConnectionError;
            request.error_ = "aborted";
        } else if (fetch->status == 0) {
            // Status 0 does not say why no answer came, so the clock decides: with a limit of 10
            // s, a failure after 10.02 s counts as a timeout and one after 0.3 s as no answer.
            request.timedOut_ = elapsed >= request.timeout_;
            request.result_ = WebRequestResult::ConnectionError;
            request.error_ = request.timedOut_ ? "timed out" : "no answer";
        } else if (bytes > request.maxResponseBytes_) {
            request.tooLarge_ = true;
            request.result_ = WebRequestResult::DataProcessingError;
            request.error_ = "answer larger than " + std::to_string(request.maxResponseBytes_) + " bytes";
        } else {
            // Copied because the data belongs to the fetch, which is closed below. Answers of 400
            // and above keep their body as well, next to the error.
            request.response_.assign(fetch->data, bytes);
            if (fetch->status >= 400) {
                request.result_ = WebRequestResult::ProtocolError;
                request.error_ = "HTTP " + std::to_string(fetch->status);
            } else {
                request.result_ = WebRequestResult::Success;
            }
        }
    }
    // Frees the fetch, so everything needed from it has to be read before this line.
    emscripten_fetch_close(fetch);  // aborts one still running
    // Runs after the request's mutex is released, so the handler can take it. The local transfer
    // still holds the request, which therefore outlives the handler.
    if (request.completionHandler_) request.completionHandler_(request);
    // Set after the results and the handler: a thread that reads true with acquire order sees
    // everything written before it. The loop is woken last, so that it finds the flag already set.
    request.done_.store(true, std::memory_order_release);
    LoopWake::Raise();
}

}  // namespace engine
