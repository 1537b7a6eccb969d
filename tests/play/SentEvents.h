#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "services/EventStore.h"

// Analytics events as the engine-analytics stand-in recorded them, in a store of the test's data folder.
struct SentEvents {
    SentEvents() {
        static int made = 0;
        services::EventStore::SetInstance(std::make_shared<services::EventStore>(
            engine::Application::persistentDataPath() / ("events_" + std::to_string(++made) + ".sqlite")));
    }
    ~SentEvents() { services::EventStore::SetInstance(nullptr); }

    // name and parameters of each event, oldest first ("" for none).
    std::vector<std::pair<std::string, nlohmann::json>> All() const {
        auto store = services::EventStore::Instance();
        store->Flush();
        std::vector<std::pair<std::string, nlohmann::json>> out;
        for (auto& e : services::EventStore::Read(store->file()))
            if (e.receiver == "engine") out.emplace_back(e.name, nlohmann::json::parse(e.parameters, nullptr, false));
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& [name, params] : All()) names.push_back(name);
        return names;
    }
    // A parameter of the last event of that name ("" when absent).
    std::string Param(const std::string& name, const std::string& key) const {
        std::string value;
        for (auto& [n, params] : All())
            if (n == name && params.is_object() && params.contains(key))
                value = params[key].is_string() ? params[key].get<std::string>() : params[key].dump();
        return value;
    }
};
