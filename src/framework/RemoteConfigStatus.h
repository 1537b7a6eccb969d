#pragma once
#include <cstdint>

namespace StandardModule {

// Status of remote configuration (the manager's remoteConfigInitialized).
enum class RemoteConfigStatus : int32_t { NotInit = 0, Failed = 1, Pending = 2, Success = 3 };

}  // namespace StandardModule
