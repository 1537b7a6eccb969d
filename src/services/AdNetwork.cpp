/*
 * Answers ad loads either with random draws shaped by the settings or, when a server URL is set,
 * with the JSON reply of a web request. Load only queues an entry; Update moves the clock on,
 * picks out the entries that are due and hands their results to the callbacks. Without further
 * Update calls no load is ever reported.
 */
#include "services/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/net/WebRequest.h"

namespace services {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "?";
}

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings, uint32_t seed)
    : settings_(std::move(settings)), random_(seed) {}

void SimulatedAdNetwork::Initialize(std::function<void()> done) { initialized_ = std::move(done); }

// Draws in a fixed order (failure, fill, revenue) and stops at the first miss, so reordering
// changes what a seed yields. With failureRate 0.1 and fillRate 0.8, about 10% fail, 18% (0.9 *
// 0.2) get no fill and 72% load.
AdLoadResult SimulatedAdNetwork::Draw() {
    std::uniform_real_distribution<double> unit(0, 1);
    AdLoadResult result;
    if (unit(random_) < settings_.failureRate) {
        result.error = "network error";
        return result;
    }
    if (unit(random_) >= settings_.fillRate) {
        result.error = "no fill";
        return result;
    }
    result.loaded = true;
    result.network = settings_.networkName;
    result.revenue = settings_.revenueMin + unit(random_) * std::max(0.0, settings_.revenueMax - settings_.revenueMin);
    return result;
}

AdLoadResult SimulatedAdNetwork::FromServer(const engine::WebRequest& request) {
    AdLoadResult result;
    if (request.result() != engine::WebRequestResult::Success) {
        result.error =
            "server: " + (request.error().empty() ? std::to_string(request.responseCode()) : request.error());
        return result;
    }
    return ParseServerAnswer(request.text());
}

AdLoadResult SimulatedAdNetwork::ParseServerAnswer(const std::string& body) {
    AdLoadResult result;
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // turns away.
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) {
        result.error = "server: not a JSON object";
        return result;
    }
    const auto fill = answer.find("fill");
    if (fill == answer.end() || !fill->is_boolean() || !fill->get<bool>()) {
        result.error = "no fill";
        return result;
    }
    const auto revenue = answer.find("revenue");
    const auto network = answer.find("network");
    result.loaded = true;
    result.revenue = revenue != answer.end() && revenue->is_number() ? revenue->get<double>() : 0.0;
    result.network = network != answer.end() && network->is_string() ? network->get<std::string>() : "server";
    return result;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unitId, std::function<void(AdLoadResult)> done) {
    Pending p;
    // Counted from the last Update: at 10.0 with a delay of 1.5, the entry is due at the first
    // Update from 11.5 on.
    p.readyAt = now_ + std::max(0.0, settings_.loadDelaySeconds);
    p.done = std::move(done);
    if (settings_.serverUrl.empty()) {
        // Drawn now rather than on delivery, so results follow the order of Load calls.
        p.result = Draw();
    } else {
        p.request = engine::WebRequest::Get(settings_.serverUrl + "/ads/" + ToString(format) + "?unit=" + unitId);
        p.request->SetTimeout(settings_.serverTimeoutSeconds);
        p.request->Send();
    }
    pending_.push_back(std::move(p));
}

void SimulatedAdNetwork::Update(double nowSeconds) {
    now_ = nowSeconds;
    // Emptied before the call, so the callback runs once and may set a new one.
    if (initialized_) std::exchange(initialized_, nullptr)();
    // Collected first because a callback that calls Load appends to pending_, which must not
    // happen during the iteration.
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->readyAt <= now_ && (!it->request || it->request->isDone())) {
            if (it->request) it->result = FromServer(*it->request);
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ready) p.done(p.result);  // may load again
}

}  // namespace services
