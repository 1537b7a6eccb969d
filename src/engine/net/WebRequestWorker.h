#pragma once
#include <memory>

namespace engine {

class WebRequest;

// The one network thread: runs every sent WebRequest through a libcurl multi handle, so any number of
// slow servers costs one thread and the main thread never blocks. Lives until the process ends; at exit
// it aborts what is still running and joins. The transport's own types stay in its source file, so that
// another platform can bring its own.
class WebRequestWorker {
public:
    static WebRequestWorker& Instance();
    void Submit(std::shared_ptr<WebRequest> request);
    // A request asked to stop: the worker looks at it promptly.
    void Wake();
    ~WebRequestWorker();

private:
    WebRequestWorker();
    struct Transport;
    std::unique_ptr<Transport> transport_;
};

}  // namespace engine
