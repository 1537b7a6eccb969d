#pragma once
#include <cstdint>

namespace StandardModule::Utils {

struct Enums {
    // Status of the trusted clock's start time.
    enum class State : int32_t { Fail = -1, Pending = 0, Success = 1 };
};

}  // namespace StandardModule::Utils
