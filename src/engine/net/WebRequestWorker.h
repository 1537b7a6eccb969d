#pragma once
#include <cstddef>

#include <curl/curl.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WebRequest;

// The one network thread: runs every sent WebRequest through a libcurl multi handle, so any number of
// slow servers costs one thread and the main thread never blocks. Lives until the process ends; at exit
// it aborts what is still running and joins.
class WebRequestWorker {
public:
    static WebRequestWorker& Instance();
    void Submit(std::shared_ptr<WebRequest> request);
    // A request asked to stop: the worker looks at it promptly.
    void Wake();
    ~WebRequestWorker();

private:
    WebRequestWorker();
    void Run();
    void StartTransfer(const std::shared_ptr<WebRequest>& request);
    void FinishTransfer(void* easy, int curlCode);
    // libcurl callbacks (user pointer: the WebRequest).
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static void Complete(WebRequest& request, int curlCode, long status, double elapsed);

    struct Transfer;
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebRequest>> incoming_;
    bool stopping_ = false;
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by easy handle; worker thread only
    std::thread thread_;
};

}  // namespace engine
