#pragma once
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/ManagerAccess.h"
#include "framework/RemoteValues.h"

namespace testsupport {

// A running manager as RemoteValues sees it: the server's values and experiment values it holds, registered
// while it exists. Leaves the reader's override and deployment layers empty when it goes.
struct RemoteValuesFake : StandardModule::ManagerAccess {
    std::map<std::string, nlohmann::json> remote;
    std::map<std::string, int32_t> experiments;
    mutable int experimentAsks = 0;

    RemoteValuesFake() { Register(this); }
    ~RemoteValuesFake() override {
        Unregister(this);
        StandardModule::RemoteValues::DebugOverrides().Clear();
        StandardModule::RemoteValues::DeploymentDefaults().Clear();
    }

    bool RemoteConfigSucceeded() const override { return true; }
    bool DependencyCheckCompleted() const override { return true; }
    std::string ExperimentSummary() const override { return ""; }
    double SendProbability(const std::string&) const override { return 1.0; }
    std::optional<nlohmann::json> RemoteValue(const std::string& key) const override {
        auto it = remote.find(key);
        return it == remote.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<int32_t> ExperimentValue(const std::string& name) const override {
        ++experimentAsks;
        auto it = experiments.find(name);
        return it == experiments.end() ? std::nullopt : std::optional(it->second);
    }
};

}  // namespace testsupport
