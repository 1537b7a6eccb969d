#pragma once
#include <cstdint>
#include <string_view>

namespace StandardModule {

// Single integers under text keys in the engine's key-value settings (e.g. the id of the notification
// scheduled last per type). A key never set reads as -1.
class StoredValueHandler {
public:
    static StoredValueHandler& Instance();

    int32_t GetCustomSavedValue(std::string_view key);
    void SetCustomSavedValue(std::string_view key, int32_t value);

private:
    StoredValueHandler() = default;
};

}  // namespace StandardModule
