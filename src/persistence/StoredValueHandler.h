#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace StandardModule {

// Single integers under text keys in the engine's key-value settings (e.g. the id of the notification
// scheduled last per type). A key never set reads as -1.
class StoredValueHandler {
public:
    static StoredValueHandler& Instance();

    int32_t GetCustomSavedValue(std::string_view key);
    void SetCustomSavedValue(std::string_view key, int32_t value);

    // Where the integers live. The settings store installs itself here; until then they are kept in
    // memory for the run.
    struct Store {
        std::function<std::optional<int32_t>(const std::string& key)> get;
        std::function<void(const std::string& key, int32_t value)> set;
    };
    void SetStore(Store store);

private:
    StoredValueHandler() = default;
    std::mutex mutex_;
    Store store_;
    std::map<std::string, int32_t> memory_;
};

}  // namespace StandardModule
