/*
 * Builds small JSON bodies and posts them without making the caller wait for the answer. The event
 * and alert calls take the same path: read the base address, build the body, then pass both to
 * SendPost, which claims a slot, starts the request and leaves the waiting to a coroutine. Posts
 * share one atomic slot count, and every claimed slot has to be given back once.
 */
#include "framework/MoskNetworkUtils.h"

#include <atomic>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"
#include "framework/PlayerStat.h"
#include "framework/ServiceRunner.h"

namespace StandardModule {
namespace {

std::atomic<int> inFlight{0};

// The backend's members, in this order: game, os, <kind>, version, language.
std::string Body(const char* kind, const std::string& value) {
    // ordered_json keeps insertion order; the plain json type would sort the members by key.
    nlohmann::ordered_json data;
    data["game"] = engine::Application::productName();
    data["os"] = "Android";  // the monitoring backend groups by this; it knows no other value
    data[kind] = value;
    data["version"] = engine::Application::version();
    data["language"] = SystemLanguageName();
    nlohmann::ordered_json body;
    body["data"] = std::move(data);
    // With the replace handler, invalid UTF-8 in the value becomes a replacement character. The
    // default handler would throw, and the bodies are built outside SendPost's try block.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The parameters are taken by value because the coroutine outlives the SendPost call that starts
// it; references would dangle after the first suspension.
engine::Routine PostRoutine(std::shared_ptr<engine::WebRequest> request, std::string url, std::string payload,
                            MoskNetworkUtils::Callback callback) {
    // Gives back the slot SendPost claimed, however the coroutine ends. It is destroyed after the
    // callback has run, so InFlight() still counts this post inside the callback.
    struct Release {
        ~Release() { inFlight.fetch_sub(1); }
    } release;
    engine::WaitUntil answered{[request] { return request->isDone(); }};  // named: see TimeRefresh
    co_await answered;
    bool sent = true;
    // Only a connection error counts as not sent. An HTTP 500 logs a warning, yet the callback
    // still gets true.
    if (request->result() == engine::WebRequestResult::ConnectionError) {
        engine::Debug::LogWarning("Failed to send POST to " + url + " with payload " + payload);
        engine::Debug::LogWarning(request->error());
        sent = false;
    } else {
        if (request->result() == engine::WebRequestResult::DataProcessingError)
            engine::Debug::LogWarning("[MoskNetworkUtils] POST to " + url + ": " + request->error() + " (HTTP " +
                                      std::to_string(request->responseCode()) + "), not read.");
        else if (request->result() != engine::WebRequestResult::Success)
            engine::Debug::LogWarning("[MoskNetworkUtils] POST to " + url + " answered HTTP " +
                                      std::to_string(request->responseCode()) + ".");
        engine::Debug::Log("Sent POST to " + url + " with payload " + payload);
    }
    if (callback) callback(sent);
}

}  // namespace

std::string MoskNetworkUtils::EventBody(const std::string& eventName) { return Body("event", eventName); }
std::string MoskNetworkUtils::AlertBody(const std::string& msg) { return Body("message", msg); }
std::string MoskNetworkUtils::BaseUrl() { return engine::AppConfig::GetString("/services/monitoringBaseUrl"); }
int MoskNetworkUtils::InFlight() { return inFlight.load(); }

void MoskNetworkUtils::SendPost(const std::string& url, const std::string& jsonPayload, Callback callback) {
    // fetch_add returns the count before the addition, so claiming and checking are one step and
    // two threads cannot both take the last slot. With 7 running the new post becomes the eighth;
    // with 8 it is refused and its increment undone.
    if (inFlight.fetch_add(1) >= kMaxInFlight) {
        inFlight.fetch_sub(1);
        engine::Debug::LogWarning("[MoskNetworkUtils] " + std::to_string(kMaxInFlight) +
                                  " posts already in flight; dropping the POST to " + url + ".");
        // On refusal the callback runs before SendPost returns, so callers must be ready for it at
        // once.
        if (callback) callback(false);
        return;
    }
    try {
        auto request = engine::WebRequest::Post(url, jsonPayload, "application/json");
        request->SetConnectTimeout(kTimeoutSeconds);
        request->SetTimeout(kTimeoutSeconds);
        request->SetMaxResponseBytes(64 * 1024);
        request->Send();
        ServiceRunner::Run(PostRoutine(std::move(request), url, jsonPayload, std::move(callback)));
    } catch (const std::exception& error) {
        inFlight.fetch_sub(1);
        engine::Debug::LogWarning(error.what());
        engine::Debug::LogWarning("Failed to POST to " + url + " with payload " + jsonPayload);
        if (callback) callback(false);
    }
}

void MoskNetworkUtils::YeetEventToMonitoringDb(const std::string& eventName) {
    const std::string base = BaseUrl();
    if (base.empty()) return;  // no monitoring backend in this deployment
    // The name is captured by copy because the answer may come after the caller's string is gone.
    SendPost(base + kEventPath, EventBody(eventName), [eventName](bool sent) {
        if (!sent) engine::Debug::LogError("Could not log event " + eventName + " to monitoring db.");
    });
}

void MoskNetworkUtils::YeetMessageToAlertsChannel(const std::string& msg) {
    const std::string base = BaseUrl();
    if (base.empty()) {
        engine::Debug::LogWarning("[MoskNetworkUtils] No monitoring backend set; alert not sent: " + msg);
        return;
    }
    SendPost(base + kAlertPath, AlertBody(msg),
             [](bool sent) { engine::Debug::Log(std::string("alert succeeded? ") + (sent ? "True" : "False")); });
}

}  // namespace StandardModule
