#pragma once
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class BackendState;

// The HTTP side of the backend: the remote-configuration document, the monitoring endpoints and the
// control endpoints tests use to make faults happen. Every answer carries a Date header.
//
//   GET  /config                 the remote-configuration document (JSON key -> value)
//   POST /api/trackEvent         monitoring event (body recorded)
//   POST /api/alert              monitoring alert (body recorded)
//   GET  /control/requests       what was asked so far: [{method, path, body, time}]
//   GET  /content/PATH           a file of the content folder (packages and manifests, tools/content/package.py)
//   POST /control/fault          {"path", "delayMs", "status", "garble", "bodyBytes", "corrupt", "count"} for later
//                                answers of path
//   POST /control/config         replaces the served document with the body
//   POST /control/reset          no faults, nothing recorded, the config file again
//   POST /control/quit           stops the backend
class HttpListener {
public:
    explicit HttpListener(BackendState& state);
    ~HttpListener();
    // Binds to host:port (0: any free port); returns the port, or -1.
    int Bind(const std::string& host, int port);
    void Serve();  // until Stop
    void Stop();

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    void AddRoutes();
    // A served endpoint: recorded, and subject to the faults set for its path. Services that need
    // more endpoints add them here.
    void Serve(const std::string& method, const std::string& path, Handler handler);
    BackendState& state_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace backend
