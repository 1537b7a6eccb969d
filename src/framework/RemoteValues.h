#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace StandardModule {

// The one reader of remote values and experiment values for the whole game. A value is taken from
// the first layer that holds one the reader can use:
//   1. a debug override (set by the debug panel or the command line; empty unless one is set),
//   2. the remote value: the server's value once the running manager has copied the active values into
//      its fields; for an experiment, the manager's answer (offline, the value an earlier run cached),
//   3. a deployment default (empty unless the deployment sets one),
//   4. the registered default: the key's value in remote_config_defaults.json, else the caller's default
//      (0 for an experiment).
// A layer whose value cannot be read as the type asked for is passed over.
class RemoteValues {
public:
    enum class Layer { DebugOverride, Remote, DeploymentDefault, RegisteredDefault, CallerDefault };
    struct Reading {
        nlohmann::json value;
        Layer layer = Layer::CallerDefault;
    };

    // Values by key (a remote key or an experiment name), safe to use from any thread.
    class Table {
    public:
        void Set(const std::string& key, nlohmann::json value);
        void Remove(const std::string& key);
        void Clear();
        std::optional<nlohmann::json> Find(const std::string& key) const;

    private:
        mutable std::mutex mutex_;
        std::map<std::string, nlohmann::json> values_;
    };
    static Table& DebugOverrides();
    static Table& DeploymentDefaults();
    // Sets the deployment layer's values from an object of key: value (the deployment settings'
    // "offlineDefaults"); anything else is logged and leaves the layer as it was.
    static void LoadDeploymentDefaults(const nlohmann::json& values);

    static int32_t Int(const std::string& key, int32_t defaultValue);  // 64-bit values truncated to 32 bits
    static int64_t Long(const std::string& key, int64_t defaultValue);
    static bool Bool(const std::string& key, bool defaultValue);
    static std::string String(const std::string& key, const std::string& defaultValue);
    static int32_t Experiment(const std::string& name);

    // Which layer answers, and with what (for the debug panel and tests).
    static Reading Read(const std::string& key, const nlohmann::json& callerDefault);
    static Reading ReadExperiment(const std::string& name);

    // Points the lower subsystems' hooks (the board generator's choice, the word content's level
    // schedule) at this reader, and loads the deployment defaults of the deployment settings.
    static void InstallReaders();
};

}  // namespace StandardModule
