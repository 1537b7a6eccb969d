/*
 * Maps the backend's URLs to handlers on an httplib server and lets tests disturb the answers.
 * Service endpoints are registered through a wrapper that records the request, applies a pending
 * fault and then calls the handler; control endpoints go to the server directly. The data itself
 * lives in BackendState. Callers bind first, then serve, which blocks until the server is stopped
 * from another thread or by the quit endpoint.
 */
#include "HttpListener.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <ctime>
#include <thread>

#include "BackendState.h"

namespace backend {

namespace {

std::string HttpDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The _r form fills a local struct, since requests on several threads may format dates at
    // once.
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

void AnswerJson(httplib::Response& res, const nlohmann::json& body) {
    res.set_content(body.dump(), "application/json");
}

// A file below the content folder; names with "..", empty or hidden parts are not served.
std::optional<std::string> ReadContentFile(const std::filesystem::path& folder, const std::string& relative) {
    size_t start = 0;
    // Checks each part between slashes. The <= gives a trailing slash one more, empty part: for
    // "a/" start becomes 2, equal to the size, and the name is refused. A leading slash also gives
    // an empty part; as an absolute path it would replace the folder in the join below.
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part[0] == '.' || part.find('\\') != std::string::npos) return std::nullopt;
        start = end + 1;
    }
    std::ifstream in(folder / relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

HttpListener::HttpListener(BackendState& state) : state_(state), server_(std::make_unique<httplib::Server>()) {
    // Request bodies may have up to 1 MiB, which also bounds a document sent to /control/config.
    server_->set_payload_max_length(1 << 20);
    server_->set_keep_alive_timeout(2);
    AddRoutes();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
HttpListener::~HttpListener() = default;

int HttpListener::Bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

void HttpListener::Serve() { server_->listen_after_bind(); }
void HttpListener::Stop() { server_->stop(); }

void HttpListener::Serve(const std::string& method, const std::string& path, Handler handler) {
    auto served = [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        state_.Record({req.method, req.path, req.body, 0});
        // Looked up by the requested path, not the route pattern. A delay comes first and combines
        // with the rest; then the first of status, garble, bodyBytes and corrupt that is set
        // decides the answer. With a delay alone the normal handler still runs.
        if (auto fault = state_.TakeFault(req.path)) {
            if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
            if (fault->status != 0) {
                res.status = fault->status;
                res.set_content("injected failure", "text/plain");
                return;
            }
            if (fault->garble) {
                res.set_content(std::string("{\"garbled\": [1, 2,\x01\xff", 16), "application/json");
                return;
            }
            if (fault->bodyBytes > 0) {
                res.set_content(std::string(static_cast<size_t>(fault->bodyBytes), ' '), "application/json");
                return;
            }
            if (fault->corrupt) {
                handler(req, res);
                // The mask is not zero, so the middle byte is sure to change while the length
                // stays the same. An empty body has nothing to change.
                if (!res.body.empty()) res.body[res.body.size() / 2] ^= 0x5a;
                return;
            }
        }
        handler(req, res);
    };
    // Any method other than "GET" is registered as POST.
    if (method == "GET") server_->Get(path, served);
    else server_->Post(path, served);
}

void HttpListener::AddRoutes() {
    // Set once for the server, so answers that a fault cut short carry the header too.
    server_->set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Date", HttpDate()); });

    Serve("GET", "/config", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(state_.ConfigDocument(), "application/json");
    });
    // Packages and manifests from the content folder; faults are set per file path.
    Serve("GET", R"(/content/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string relative = req.matches[1];
        const auto bytes = ReadContentFile(state_.contentFolder(), relative);
        if (!bytes) {
            res.status = 404;
            res.set_content("no such package", "text/plain");
            return;
        }
        res.set_content(*bytes, "application/octet-stream");
    });
    // The simulated ad network's fills: every request is filled (tell /control/fault to fail one).
    for (const char* format : {"banner", "interstitial", "rewarded"})
        Serve("GET", std::string("/ads/") + format, [](const httplib::Request&, httplib::Response& res) {
            AnswerJson(res, {{"fill", true}, {"revenue", 0.0125}, {"network", "LocalBackend"}});
        });
    for (const char* path : {"/api/trackEvent", "/api/alert"})
        Serve("POST", path, [](const httplib::Request&, httplib::Response& res) { AnswerJson(res, {{"ok", true}}); });

    // Not wrapped, so asking for the list neither adds to it nor postpones the idle shut-down.
    server_->Get("/control/requests",
                 [this](const httplib::Request&, httplib::Response& res) { AnswerJson(res, state_.Recorded()); });
    server_->Post("/control/fault", [this](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, bad JSON gives a discarded value that fails the is_object test.
        // That test must come first, since value() throws on anything but an object.
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.value("path", nlohmann::json()).is_string()) {
            res.status = 400;
            AnswerJson(res, {{"error",
                              "expected {\"path\": ..., \"delayMs\"|\"status\"|\"garble\"|\"bodyBytes\"|\"corrupt\"|\"count\"}"}});
            return;
        }
        Fault fault;
        fault.delayMs = body.value("delayMs", 0);
        fault.status = body.value("status", 0);
        fault.garble = body.value("garble", false);
        // Limits the body to 64 MiB: 100000000 becomes 67108864. A negative size becomes 0, which
        // leaves this fault off.
        fault.bodyBytes = std::clamp(body.value("bodyBytes", 0), 0, 64 << 20);
        fault.corrupt = body.value("corrupt", false);
        fault.count = body.value("count", -1);
        state_.SetFault(body["path"].get<std::string>(), fault);
        AnswerJson(res, {{"ok", true}});
    });
    server_->Post("/control/config", [this](const httplib::Request& req, httplib::Response& res) {
        // Stored without parsing, so a test can also serve a malformed document.
        state_.SetConfigDocument(req.body);
        AnswerJson(res, {{"ok", true}});
    });
    server_->Post("/control/reset", [this](const httplib::Request&, httplib::Response& res) {
        state_.Reset();
        AnswerJson(res, {{"ok", true}});
    });
    server_->Post("/control/quit", [this](const httplib::Request&, httplib::Response& res) {
        AnswerJson(res, {{"ok", true}});
        // Stops the server from another thread, so this handler can return its answer without
        // waiting for the stop. The blocking Serve call then returns.
        std::thread([this] { server_->stop(); }).detach();
    });
}

}  // namespace backend
